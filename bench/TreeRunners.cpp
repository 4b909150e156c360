// Building a whole tree: this object model (with and without validation) and libxml2's
// xmlReadFile (with and without DTD validation). Each answers the number of nodes in the
// tree, attributes included, or -1 when the document did not load or did not validate.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <vector>

#include "bench/Runners.h"
#include "xml/objmodel/XpObjModel.h"

namespace bench {
namespace {

int64_t CountXpNodes(const xp::TXpNode& root) {
  int64_t count = 0;
  std::vector<const xp::TXpNode*> pending{&root};
  while (!pending.empty()) {
    const xp::TXpNode* node = pending.back();
    pending.pop_back();
    ++count;
    if (node->Attributes() != nullptr) count += node->Attributes()->Length();
    for (int32_t i = 0; i < node->ChildNodes().Length(); ++i) pending.push_back(node->ChildNodes().Item(i));
  }
  return count;
}

int64_t LoadWithXp(const std::string& path, bool validate) {
  xp::TXpObjModel model(nullptr);
  // Whitespace as written, as libxml2 keeps it.
  model.SetNormalizeData(false);
  if (!model.LoadSource(path)) return -1;
  if (validate && !model.Validate()) return -1;
  return CountXpNodes(*model.DocumentNode());
}

int64_t CountLibxml2Nodes(xmlNodePtr node) {
  int64_t count = 0;
  for (; node != nullptr; node = node->next) {
    ++count;
    for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next) ++count;
    count += CountLibxml2Nodes(node->children);
  }
  return count;
}

int64_t LoadWithLibxml2(const std::string& path, int options) {
  xmlDocPtr document =
      xmlReadFile(path.c_str(), nullptr, options | XML_PARSE_NOENT | XML_PARSE_HUGE | XML_PARSE_NOWARNING);
  if (document == nullptr) return -1;
  const int64_t count = CountLibxml2Nodes(xmlDocGetRootElement(document));
  xmlFreeDoc(document);
  return count;
}

}  // namespace

int64_t LoadWithXpObjModel(const std::string& path) { return LoadWithXp(path, false); }
int64_t LoadAndValidateWithXpObjModel(const std::string& path) { return LoadWithXp(path, true); }
int64_t LoadWithLibxml2Tree(const std::string& path) { return LoadWithLibxml2(path, 0); }
int64_t LoadAndValidateWithLibxml2Tree(const std::string& path) {
  return LoadWithLibxml2(path, XML_PARSE_DTDVALID | XML_PARSE_NOERROR);
}

}  // namespace bench
