// The document type node and the DTD declaration nodes below it.
//
// A TXpDocumentType holds the declarations of one DTD source as children, in the order
// they were read: the document's own DTD node is a child of the document; the declarations
// of the external subset hang from its ExternalDTD; those of an external parameter entity
// are the children of a TXpDocumentType that stands where the entity was referenced. The
// numeric codes (content type, occurrence, relation, attribute type, default kind, section
// kind) are stored exactly as the parser reports them and interpreted by validation. Each
// declaration node makes the nodes that go below it; none of them is appended by the
// factory operation.
#pragma once

#include <optional>
#include <vector>

#include "xml/dom/XpNode.h"

namespace xp {

class TXpDTDAttDefinition;
class TXpDTDAttlist;
class TXpDTDConditional;
class TXpDTDElement;
class TXpDTDElementContent;
class TXpDTDElementGroup;
class TXpDTDEntity;
class TXpDTDNotation;

class TXpDocumentType : public TXpNode {
 public:
  TXpDocumentType(std::u16string name, bool isExternalSubset)
      : TXpDocumentType(DOCUMENT_TYPE_NODE, std::move(name), isExternalSubset) {}

  /// True for a node made to hold declarations read from an external input: the external
  /// subset or an external parameter entity.
  bool IsExternalSubset() const { return isExternalSubset_; }
  /// The node holding the external subset's declarations, or null.
  TXpDocumentType* ExternalDTD() const { return externalDTD_; }
  /// Holds `dtd` (taking a reference) in place of the current one, which is released.
  /// Raises code 3 when `dtd` is this node or holds it.
  void SetExternalDTD(TXpDocumentType* dtd);

  /// Raises code 5 for an empty name, 11 for a content type outside 0..4.
  TXpNodeRef<TXpDTDElement> CreateDTDElement(const std::u16string& name, int32_t contentType);
  /// Raises code 5 for an empty element name.
  TXpNodeRef<TXpDTDAttlist> CreateAttlist(const std::u16string& elementName);
  /// Raises code 5 for an empty name; the caller fills in the rest.
  TXpNodeRef<TXpDTDEntity> CreateDTDEntity(const std::u16string& name);
  /// Raises code 5 for an empty name; the caller fills in the identifiers.
  TXpNodeRef<TXpDTDNotation> CreateDTDNotation(const std::u16string& name);
  /// `sectionType`: 0 INCLUDE, 1 IGNORE.
  TXpNodeRef<TXpDTDConditional> CreateConditional(int32_t sectionType);

  /// This node's matches, then those of ExternalDTD: internal declarations first.
  std::unique_ptr<TXpNodeList> GetNodesByTypeAndName(int32_t type, std::u16string_view name) const override;
  /// Copies IsExternalSubset; with `deep`, a deep clone of ExternalDTD too.
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;

 protected:
  TXpDocumentType(int32_t nodeType, std::u16string name, bool isExternalSubset)
      : TXpNode(nodeType, std::move(name)), isExternalSubset_(isExternalSubset) {}
  void TearDown() noexcept override;
  TXpNode* HeldOutsideTree() const override;

 private:
  TXpDocumentType* externalDTD_ = nullptr;
  bool isExternalSubset_;
};

/// A conditional section; its children are the declarations inside it.
class TXpDTDConditional : public TXpDocumentType {
 public:
  explicit TXpDTDConditional(int32_t sectionType)
      : TXpDocumentType(DTD_CONDITIONAL_NODE, {}, false), sectionType_(sectionType) {}
  /// 0 INCLUDE, 1 IGNORE.
  int32_t SectionType() const { return sectionType_; }
  /// Copies SectionType only, not the document-type fields.
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;

 private:
  int32_t sectionType_;
};

/// <!ELEMENT name model>; its child is the content model's outer group, if any.
class TXpDTDElement : public TXpNode {
 public:
  TXpDTDElement(std::u16string name, int32_t contentType);
  /// 1 ANY, 2 EMPTY, 3 mixed, 4 element content; 0 also allowed.
  int32_t ContentType() const { return contentType_; }
  /// Raises code 11, keeping the old value, outside 0..4.
  void SetContentType(int32_t contentType);
  TXpNodeRef<TXpDTDElementGroup> CreateGroup() const;
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;

 private:
  int32_t contentType_ = 0;
};

/// The codes of a content particle, as the parser reports them.
class TXpDTDParticleCodes {
 public:
  /// 0 once, 1 "?", 2 "*", 3 "+".
  int32_t Occurrence() const { return occurrence_; }
  void SetOccurrence(int32_t occurrence) { occurrence_ = occurrence; }
  /// 1 when "," or the group's end follows, 0 when "|" follows.
  int32_t Relation() const { return relation_; }
  void SetRelation(int32_t relation) { relation_ = relation; }

 private:
  int32_t occurrence_ = 0;
  int32_t relation_ = 0;
};

/// The identifiers of an external entity or a notation.
class TXpDTDExternalId {
 public:
  const std::u16string& PublicId() const { return publicId_; }
  void SetPublicId(std::u16string id) { publicId_ = std::move(id); }
  const std::u16string& SystemId() const { return systemId_; }
  void SetSystemId(std::u16string id) { systemId_ = std::move(id); }

 private:
  std::u16string publicId_;
  std::u16string systemId_;
};

/// A parenthesised group of a content model; its children are groups and names.
class TXpDTDElementGroup : public TXpNode, public TXpDTDParticleCodes {
 public:
  TXpDTDElementGroup() : TXpNode(DTD_ELEMENT_GROUP_NODE) {}
  TXpNodeRef<TXpDTDElementGroup> CreateGroup() const;
  /// A name of the model; the name is not checked.
  TXpNodeRef<TXpDTDElementContent> CreateContent(const std::u16string& name, int32_t occurrence,
                                                 int32_t relation) const;
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;
};

/// One element name (or "#PCDATA") in a content model.
class TXpDTDElementContent : public TXpNode, public TXpDTDParticleCodes {
 public:
  explicit TXpDTDElementContent(std::u16string name) : TXpNode(DTD_ELEMENT_CONTENT_NODE, std::move(name)) {}
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;
};

/// <!ATTLIST element ...>; NodeName is the element, the children its definitions.
class TXpDTDAttlist : public TXpNode {
 public:
  explicit TXpDTDAttlist(std::u16string elementName) : TXpNode(DTD_ATTLIST_NODE, std::move(elementName)) {}
  /// A new definition with a copy of `enumeration` (none when null). Raises code 5 for an
  /// empty name. Defining an ID attribute (type 2) makes its name the owner document's
  /// IdAttribute.
  TXpNodeRef<TXpDTDAttDefinition> CreateAttDefinition(const std::u16string& name, int32_t attrType,
                                                      const std::vector<std::u16string>* enumeration,
                                                      int32_t valueType, const std::u16string& defaultValue) const;
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;
};

/// One attribute of an ATTLIST; NodeValue is the default value.
class TXpDTDAttDefinition : public TXpNode {
 public:
  /// The attribute type code of an ID attribute.
  static constexpr int32_t kIdType = 2;

  explicit TXpDTDAttDefinition(std::u16string name) : TXpNode(DTD_ATT_DEFINITION_NODE, std::move(name)) {}

  /// 1 CDATA, 2 ID, 3 IDREF, 4 IDREFS, 5 ENTITY, 6 ENTITIES, 7 NMTOKEN, 8 NMTOKENS,
  /// 9 enumeration, 10 NOTATION.
  int32_t AttrType() const { return attrType_; }
  void SetAttrType(int32_t type) { attrType_ = type; }
  /// 1 literal default, 2 #IMPLIED, 3 #REQUIRED, 4 #FIXED.
  int32_t ValueType() const { return valueType_; }
  void SetValueType(int32_t type) { valueType_ = type; }
  /// The allowed values of an enumerated or NOTATION attribute; none when not given.
  const std::optional<std::vector<std::u16string>>& Enumeration() const { return enumeration_; }
  void SetEnumeration(std::optional<std::vector<std::u16string>> values) { enumeration_ = std::move(values); }

  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;

 private:
  int32_t attrType_ = 0;
  int32_t valueType_ = 0;
  std::optional<std::vector<std::u16string>> enumeration_;
};

/// <!ENTITY ...>; NodeValue is an internal entity's replacement text.
class TXpDTDEntity : public TXpNode, public TXpDTDExternalId {
 public:
  explicit TXpDTDEntity(std::u16string name) : TXpNode(DTD_ENTITY_NODE, std::move(name)) {}

  bool IsParameterEntity() const { return isParameterEntity_; }
  void SetIsParameterEntity(bool value) { isParameterEntity_ = value; }
  /// The NDATA notation of an unparsed entity.
  const std::u16string& NotationName() const { return notationName_; }
  void SetNotationName(std::u16string name) { notationName_ = std::move(name); }

  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;

 private:
  bool isParameterEntity_ = false;
  std::u16string notationName_;
};

/// <!NOTATION ...>.
class TXpDTDNotation : public TXpNode, public TXpDTDExternalId {
 public:
  explicit TXpDTDNotation(std::u16string name) : TXpNode(DTD_NOTATION_NODE, std::move(name)) {}
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;
};

}  // namespace xp
