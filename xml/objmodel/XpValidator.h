// Validation: checks a document tree against the declarations stored under its document
// type node, and reports every violation it finds with a numbered code.
//
// The check covers declared elements, content models, declared, enumerated, fixed and
// required attributes, the document type name and the standalone declaration; names and
// values compare exactly, whatever the document's IgnoreCase says. Violations are reported
// through OnInvalidDocument, one call each, in document order; nothing is raised for them.
// A handler that sets bStop ends the check at once. The tree is read, never changed, and
// must not be changed by the handler while the check runs.
#pragma once

#include <functional>

#include "runtime/Object.h"
#include "xml/dom/XpDOM.h"

namespace xp {

/// The violation codes passed to OnInvalidDocument as wCode.
enum TXpValidationCode : int {
  vcNoDocType = 1,                  ///< no document type declaration (oNode nil)
  vcBadContentModel = 2,            ///< a mixed or element-content declaration without a group
  vcNoRootElement = 3,              ///< no document element (oNode nil)
  vcRootNameMismatch = 4,           ///< DOCTYPE name differs from the root's (oNode nil)
  vcElementNotDeclared = 5,         ///< no <!ELEMENT> for the element
  vcElementNotEmpty = 6,            ///< an EMPTY element has child nodes
  vcChildNotAllowed = 7,            ///< the child's name is nowhere in the parent's model
  vcRequiredChildMissing = 8,       ///< children end before a required part of the model
  vcChildNotExpected = 9,           ///< children remain that the model cannot place
  vcNoAttlist = 10,                 ///< attributes without an <!ATTLIST>
  vcFixedAttributeChanged = 11,     ///< a #FIXED attribute with another value
  vcValueNotInEnumeration = 12,     ///< a value outside the enumeration
  vcRequiredAttributeMissing = 13,  ///< a #REQUIRED attribute is absent
  vcStandaloneExternal = 14,        ///< standalone="yes" with an external entity (oNode nil)
  vcAttributeNotDeclared = 15,      ///< the attribute list does not define the attribute
};

/// Called once per violation; `oNode` is the node concerned (nil for the document as a
/// whole). `bStop` is false on entry; setting it ends the check.
using TXpInvalidDocumentEvent = std::function<void(rt::TObject* oOwner, int wCode, TXpNode* oNode, bool& bStop)>;

/// What the parser noticed about the document's standalone status in its last load.
struct TXpStandaloneFacts {
  bool declaredStandalone = false;  ///< the XML declaration said standalone="yes"
  bool referredToExternal = false;  ///< an external parsed or unparsed entity was referred to
};

/// Checks `document` against its DTD and reports each violation to `onInvalid` (when set)
/// with `owner` as oOwner; true when none was found. An exception raised by the handler
/// during the element walk ends the check with false; one raised for codes 1, 3, 4 or 14
/// reaches the caller.
bool ValidateDocument(TXpDocument& document, const TXpStandaloneFacts& facts, rt::TObject* owner,
                      const TXpInvalidDocumentEvent& onInvalid);

}  // namespace xp
