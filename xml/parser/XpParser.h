// TXpParser: reads one XML document and reports it as a stream of events.
//
// ParseSource resolves a source name (TXpDirContext), opens it through a character
// filter and parses: the prolog, the document type declaration, the document element with
// references and entities expanded. Every construct is reported through the On... events,
// synchronously and in document order; attributes come before the start of their element.
// The parser builds no tree.
//
// The first error of a parse stops it. A well-formedness error (EXpParserError) or a
// decoding error (EXpFilterError) becomes one line "File: %s. Line: %d Col: %d Error: %s" in
// ErrorLines; ParseSource then answers false, or raises the error again when RaiseErrors is
// set. A local source that does not exist is listed and always raised. Other exceptions
// pass through unlisted. Whatever happens, a parse ends with no input open, no declarations
// left and the working directory it started with.
//
// The inputs, the reading primitives and the text buffer are a part of their own
// (TXpReader, XpReader.h). The rest is split by concern: XpParserSource.cpp (opening sources,
// running a parse, errors), XpParserGrammar.cpp (document and element grammar),
// XpParserText.cpp (literals and reported text), XpParserRefs.cpp (references, the entity
// table, attribute defaults), XpParserDTD.cpp (the document type declaration).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/StringList.h"
#include "xml/base/XpBase.h"
#include "xml/base/XpChrFlt.h"
#include "xml/base/XpExcept.h"
#include "xml/parser/XpDeclarations.h"
#include "xml/parser/XpReader.h"

namespace xp {

class TXpBaseDirContext;

// Event types. Every event passes the parser as its first argument.
using TNotifyEvent = std::function<void(rt::TObject* Sender)>;
using TXpValueEvent = std::function<void(rt::TObject* oOwner, const std::u16string& sValue)>;
using TXpAttributeEvent = std::function<void(rt::TObject* oOwner, const std::u16string& sName,
                                             const std::u16string& sValue, bool bSpecified)>;
using TXpDocTypeDeclEvent = std::function<void(rt::TObject* oOwner, const std::u16string& sDecl,
                                               const std::u16string& sId0, const std::u16string& sId1)>;
using TXpPreserveSpaceEvent =
    std::function<void(rt::TObject* oOwner, const std::u16string& sElementName, bool& bPreserve)>;
using TXpProcessInstrEvent =
    std::function<void(rt::TObject* oOwner, const std::u16string& sName, const std::u16string& sValue)>;
using TXpResolveEvent = std::function<void(rt::TObject* oOwner, const std::u16string& sName,
                                           const std::u16string& sPublicId, const std::u16string& sSystemId,
                                           std::u16string& sValue)>;
using TXpNonXMLEntityEvent =
    std::function<void(rt::TObject* oOwner, const std::u16string& sEntityName, const std::u16string& sPublicId,
                       const std::u16string& sSystemId, const std::u16string& sNotationName)>;
using TXpDTDExternalStartEvent = std::function<void(rt::TObject* oOwner, std::u16string& sFile)>;
using TXpDTDElementStartEvent =
    std::function<void(rt::TObject* oOwner, const std::u16string& sName, int wContentType)>;
using TXpDTDElementContentEvent =
    std::function<void(rt::TObject* oOwner, const std::u16string& sName, int wOccurrence, int wRelation)>;
using TXpDTDElementGroupEvent = std::function<void(rt::TObject* oOwner, int wOccurrence, int wRelation)>;
using TXpDTDElementEndEvent = std::function<void(rt::TObject* oOwner, const std::u16string& sName)>;
using TXpDTDAttDefinitionEvent =
    std::function<void(rt::TObject* oOwner, const std::u16string& sName, int wAttrType,
                       const rt::TStringList* oEnumeration, int wValueType, const std::u16string& sValue)>;
using TXpDTDEntityInternalEvent = std::function<void(rt::TObject* oOwner, bool bPeFlag, const std::u16string& sName,
                                                     const std::u16string& sValue)>;
using TXpDTDEntityExternalEvent =
    std::function<void(rt::TObject* oOwner, bool bPeFlag, const std::u16string& sName,
                       const std::u16string& sPublicId, const std::u16string& sSystemId,
                       const std::u16string& sNotationName)>;
using TXpDTDNotationEvent = std::function<void(rt::TObject* oOwner, const std::u16string& sNotationName,
                                               const std::u16string& sPublicId, const std::u16string& sSystemId)>;
using TXpDTDConditionalStartEvent = std::function<void(rt::TObject* oOwner, int wType)>;

/// Bounds on what one document may make the parser hold, each refused with an error of its own
/// (with kXpMaxInputDepth and kXpMaxNameLength of the reader).
inline constexpr size_t kXpMaxElementDepth = 1024;  ///< elements open at once
inline constexpr size_t kXpMaxAttributes = 1024;    ///< attributes written in one start tag

/// Where a start tag stands: the name of the source read, and the line and column of its "<"
/// there.
struct TXpStartTagPosition {
  std::string source;
  int line = 0;
  int column = 0;
};

/// Bits of ReadLiteral's flags.
enum : int {
  lfReferences = 1,         ///< "&" starts a reference; without it "&" is an ordinary character
  lfExpandEntities = 2,     ///< general entity references are expanded, not kept as written
  lfWhitespaceToSpace = 4,  ///< each TAB, LF and CR read, written or from replacement text, is a space
  lfNormalize = 8,          ///< leading and trailing spaces go, and each run of spaces becomes one
  lfParameterRefs = 16,     ///< an entity value: "%" starts a parameter-entity reference, read in place
};

class TXpParser : public TXpComponent {
 public:
  explicit TXpParser(rt::TComponent* owner);
  ~TXpParser() override;

  /// Parses the document named by `sourceName` (a path, relative path or URL). Answers true
  /// exactly when ErrorLines is empty afterwards.
  bool ParseSource(const std::string& sourceName);

  /// The encoding of the current input, else of the last one parsed.
  TXpCharEncoding GetCharEncoding() const { return reader_.Encoding(); }
  /// The location (directory or base URL) of the input being read; empty for text that
  /// stands for an entity, and outside a parse.
  std::string InputLocation() const;

  /// The error lines of the last ParseSource.
  const rt::TStringList& ErrorLines() const { return errors_; }

  /// Byte size of the read buffer of every input; 8192 by default.
  int BufferSize() const { return reader_.BufferSize(); }
  void SetBufferSize(int size) { reader_.SetBufferSize(size); }
  /// Location (directory or base URL) and file name of the last document opened.
  const std::string& DocLocation() const { return docLocation_; }
  const std::string& DocName() const { return docName_; }
  /// Character data is trimmed and its whitespace runs collapsed; true by default.
  bool NormalizeData() const { return normalizeData_; }
  void SetNormalizeData(bool normalize) { normalizeData_ = normalize; }
  /// A listed parse error is raised again to the caller; false by default.
  bool RaiseErrors() const { return raiseErrors_; }
  void SetRaiseErrors(bool raise) { raiseErrors_ = raise; }
  /// Credentials for http and ftp sources; "anonymous" and an e-mail address by default.
  const std::string& Password() const { return password_; }
  void SetPassword(const std::string& password) { password_ = password; }
  const std::string& UserName() const { return userName_; }
  void SetUserName(const std::string& userName) { userName_ = userName; }

  /// A processor that does not validate need not read the external subset: when set, one that
  /// cannot be had (no such file, refused by its server, network access off) is left out,
  /// OnExternalSubsetSkipped hears why, and the parse goes on; false by default, as the
  /// installer checks every script against its DTD.
  bool SkipMissingExternalSubset() const { return skipMissingExternalSubset_; }
  void SetSkipMissingExternalSubset(bool skip) { skipMissingExternalSubset_ = skip; }

  /// The XML declaration said standalone="yes".
  bool IsStandalone() const { return standalone_; }
  /// An external parsed or unparsed entity was referenced.
  bool HasExternals() const { return hasExternals_; }
  /// Where the start tag being reported stands, while OnAttribute and OnStartElement run. A
  /// tag in an entity's replacement text stands where its source went on: just after the
  /// reference that brought it.
  const TXpStartTagPosition& StartTagPosition() const { return startTag_; }

  // Published events, called only when set.
  TXpAttributeEvent OnAttribute;
  TXpValueEvent OnCDATASection;
  TXpValueEvent OnCharData;
  TXpValueEvent OnComment;
  TXpDocTypeDeclEvent OnDocTypeDecl;
  TXpDTDAttDefinitionEvent OnDTDAttDefinition;
  TNotifyEvent OnDTDAttlistEnd;
  TXpValueEvent OnDTDAttlistStart;
  TNotifyEvent OnDTDConditionalEnd;
  TXpDTDConditionalStartEvent OnDTDConditionalStart;
  TXpDTDElementContentEvent OnDTDElementContent;
  TXpDTDElementEndEvent OnDTDElementEnd;
  TXpDTDElementGroupEvent OnDTDElementGroupEnd;
  TNotifyEvent OnDTDElementGroupStart;
  TXpDTDElementStartEvent OnDTDElementStart;
  TNotifyEvent OnDTDEnd;
  TXpDTDEntityExternalEvent OnDTDEntityExternal;
  TXpDTDEntityInternalEvent OnDTDEntityInternal;
  TNotifyEvent OnDTDExternalEnd;
  /// The external subset could not be had and is left out (SkipMissingExternalSubset): the
  /// message says which file or URL was asked for, and why it did not come.
  std::function<void(rt::TObject* oOwner, const std::u16string& sMessage)> OnExternalSubsetSkipped;
  TXpDTDExternalStartEvent OnDTDExternalStart;
  TXpDTDNotationEvent OnDTDNotation;
  TXpDocTypeDeclEvent OnDTDStart;
  TNotifyEvent OnEndDocument;
  TXpValueEvent OnEndElement;
  TXpNonXMLEntityEvent OnNonXMLEntity;
  TXpPreserveSpaceEvent OnPreserveSpace;
  TXpProcessInstrEvent OnProcessingInstruction;
  TXpResolveEvent OnResolveEntity;
  TNotifyEvent OnStartDocument;
  TXpValueEvent OnStartElement;
  // Not published: assigned in code.
  /// The external DTD subset is open; the current input's context is its location.
  TNotifyEvent OnDTDExternalOpened;
  /// Whitespace collected in an element declared with element-only content.
  TXpValueEvent OnIgnorableWhitespace;

 protected:
  // The entity table (XpParserRefs.cpp).
  /// Index of the first entity called `name` (exact case) that is general, or of any kind
  /// when `wantParameter`; -1 when there is none.
  virtual int FindEntity(const std::u16string& name, bool wantParameter);
  virtual void GetEntityNotationName(const std::u16string& name, std::u16string& value);
  virtual void GetEntityPublicId(const std::u16string& name, std::u16string& value);
  virtual void GetEntitySystemId(const std::u16string& name, std::u16string& value);
  /// The kind (ekInternal, ekUnparsed, ekExternal) of the entity FindEntity finds, else 0.
  virtual int GetEntityKind(const std::u16string& name, bool wantParameter);
  virtual void GetEntityValue(const std::u16string& name, bool wantParameter, std::u16string& value);
  /// Opens an external parsed entity as the new current input; `value` is always empty.
  virtual void OpenExternalEntity(const std::u16string& name, const std::u16string& publicId,
                                  const std::u16string& systemId, std::u16string& value);
  /// Starts a document: resets the text buffer and declares the predefined entities.
  virtual void PrepareDocument();

  /// The declarations of the current parse.
  TXpDeclarations& Declarations() { return decls_; }

 private:
  /// What an open element hides of its parent, restored when the element ends.
  struct OpenElement {
    std::u16string parentName;
    int parentContentType;
    bool parentPreserveSpace;
  };

  // Opening sources and running a parse (XpParserSource.cpp).
  /// An input on the source `name` resolved against `base`; null for a name of no known kind.
  std::unique_ptr<TXpInCharFilter> OpenSource(const TXpBaseDirContext* base, const std::string& name);
  std::unique_ptr<rt::TStream> OpenLocalSource(const TXpBaseDirContext& context, const std::string& name);
  /// Fetches an http or ftp source into a temporary copy, kept until the parser goes away.
  std::unique_ptr<rt::TStream> FetchInternetSource(const TXpBaseDirContext& context, const std::string& name);
  void ParseDocument();
  void ClearDeclarations();
  /// Lists "File %s could not be found" for `name` and raises it for `resolvedPath`.
  [[noreturn]] void ReportNotFound(const std::string& name, const std::string& resolvedPath);

  // Literals and reported text (XpParserText.cpp).
  /// Reads a name, after expanding a parameter-entity reference that stands first.
  std::u16string ReadNameWithPE(bool startRule);
  /// Reads a quoted literal (flags: lf... bits) and answers its value.
  std::u16string ReadLiteral(int flags, bool& referenceSeen);
  /// Reads an attribute value, written in a start tag or declared as a default, and
  /// normalises it by the attribute's declared type.
  std::u16string ReadAttributeValue(int attrType);
  /// Reports the text buffer's character data as its place in the document calls for.
  void FlushText();

  // The document and element grammar (XpParserGrammar.cpp).
  void ParseDocumentEntity();
  void ParseMisc();
  void ParseProcessingInstruction();
  void ParseXmlDecl();
  /// Reads the text declaration that may begin an external entity or subset; answers
  /// whether there was one. It is not reported: it belongs to the input, not to its text.
  bool ParseTextDecl();
  /// Reads "=" and the version after "version"; only "1.0" is accepted.
  std::u16string ReadVersionNum();
  /// Reads "=" and the name after "encoding", and reads the rest of the input in it.
  std::u16string ReadEncodingName();
  void ParseComment();
  /// Reads a start tag after its "<" and reports it; an element with content stays open.
  void ParseElement();
  /// Reads one attribute and reports it; answers false when the tag already had its name.
  bool ParseAttribute(std::u16string& xmlSpace, bool& xmlSpaceWritten);
  /// Reports the defaults of the attributes the start tag leaves out.
  void ReportDefaultedAttributes();
  void ApplySpaceHandling(const std::u16string& elementName, const std::u16string* xmlSpace);
  /// Reads content until the end tag of the element open at entry.
  void ParseContent();
  void ReadCharData();
  void ParseMarkupInContent();
  void ParseCDATASection();
  void ParseEndTag();
  /// Gives the parent's state back when an element ends.
  void LeaveElement(OpenElement& parent);

  // The document type declaration, its subsets and conditional sections (XpParserDTD.cpp).
  void ParseDocTypeDecl();
  void ParseInternalSubset();
  void ParseExternalSubset(std::u16string systemId);
  /// Opens `location`, relative to the nearest input that came from a source, as the new
  /// current input, and reads its text declaration; the current one waits below. Answers
  /// false when the location is of no known kind.
  bool PushSource(const std::u16string& location);
  bool PushExternalSubset(const std::u16string& location);
  /// Parses markup declarations until the input that is current at entry is exhausted.
  void ParseDeclarationsToEndOfInput();
  /// Reads an external identifier, if one stands here; answers whether one did. Either
  /// literal may be empty.
  bool ParseExternalId(bool systemOptional, std::u16string& publicId, std::u16string& systemId);
  void ParseMarkupDecl();
  /// A parameter-entity reference standing where a declaration may.
  void ParseDeclPEReference();
  void ParseConditionalSection();
  void ParseIgnoredSection();
  void ParseEntityDecl();
  void ParseNotationDecl();
  /// Expands a parameter-entity reference if "%" is current; answers whether it was.
  bool TryPEReference();
  void SkipWhitespaceAndPEReferences();
  /// Requires whitespace between two parts of a declaration.
  void RequireDeclSeparator();

  // Element declarations and their content models (XpParserDTDElement.cpp).
  void ParseElementDecl();
  void ParseContentSpec(const std::u16string& name);
  /// The rest of a mixed model after "(#PCDATA"; answers its occurrence.
  int ParseMixedContent(std::u16string& model);
  /// The rest of a children model after its first "(", nested groups included.
  void ParseChildrenContent(std::u16string& model);
  void ParseNameParticle(std::u16string& model);
  /// Reads ")" and what follows a group, and reports the group's end.
  void CloseGroup(std::u16string& model);
  /// Reads an occurrence mark "?", "*" or "+" if one is current, appending it to `model`.
  int ReadOccurrence(std::u16string& model);

  // Attribute-list declarations (XpParserDTDAttlist.cpp).
  void ParseAttlistDecl();
  void ParseAttDef(const std::u16string& elementName);
  int ParseAttType(const std::u16string& elementName, std::u16string& enumText);
  /// The values of an enumeration after its "(", into enumValues_; answers "(a|b)".
  std::u16string ParseEnumeration();
  /// Reads the default of an attribute of type `attrType` into `value`; answers its kind.
  int ParseDefaultDecl(int attrType, std::u16string& value);

  // References, entities and declared attribute values (XpParserRefs.cpp).
  /// Reads the ";" that ends a reference without leaving the input it stands in.
  void RequireReferenceEnd();
  /// Reads a general entity reference after "&" and expands it; `inLiteral` when it stands
  /// in a quoted literal rather than in content.
  void ParseEntityRef(std::u16string& name, bool inLiteral);
  /// Reads a parameter-entity reference after "%" and expands it; answers the entity's value.
  std::u16string ParsePEReference(bool inLiteral);
  /// Expands a reference to an internal entity, an unparsed or an external one.
  void ExpandEntity(int index, const std::u16string& name, bool inLiteral);
  /// Reads internal entity `index`'s replacement text as an input, between spaces when `padded`.
  void PushReplacementText(int index, bool padded);
  /// Refuses a reference to entity `index` while its replacement text is still being read,
  /// and one whose text would take expansion beyond its limit.
  void BeginExpansion(int index, const std::u16string& name);

  // Properties.
  std::string docLocation_;
  std::string docName_;
  bool normalizeData_ = true;
  bool raiseErrors_ = false;
  bool skipMissingExternalSubset_ = false;
  std::string password_;
  std::string userName_;

  TXpReader reader_;
  rt::TStringList errors_;
  /// Local copies of fetched sources, deleted when the parser goes away.
  rt::TStringList tempFiles_;

  // The element being parsed, and those it is nested in.
  std::u16string currentElement_;
  /// The declarations of the element whose start tag is being read, or null.
  const TXpElementInfo* startTagDecl_ = nullptr;
  int currentContentType_ = ctNone;
  bool preserveSpace_ = false;
  bool inCDATA_ = false;
  std::vector<OpenElement> openElements_;
  /// Names of the attributes written in the current start tag.
  std::unordered_set<std::u16string> startTagAttributes_;
  TXpStartTagPosition startTag_;
  /// The context whose name startTag_ holds; forgotten when a source opens, as the new
  /// context may take the address of one closed since.
  const TXpBaseDirContext* startTagContext_ = nullptr;

  TXpDeclarations decls_;

  /// The values of the enumeration being declared, as OnDTDAttDefinition passes them.
  rt::TStringList enumValues_;
  /// INCLUDE sections opened and not yet closed.
  int openIncludeSections_ = 0;

  bool standalone_ = false;
  bool hasExternals_ = false;
  bool markupSeen_ = false;
};

}  // namespace xp
