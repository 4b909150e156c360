// TXpParser: the document type declaration.

#include "xml/parser/XpParser.h"

namespace xp {

void TXpParser::ParseDocTypeDecl() {
  // Document type declarations are not read yet: a document that has one is refused.
  RaiseError(XpMsg::ExpectedMarkupDecl, u"DOCTYPE");
}

}  // namespace xp
