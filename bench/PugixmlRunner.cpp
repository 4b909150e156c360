// pugixml's tree, keeping what this object model keeps: whitespace-only text, comments,
// CDATA sections and processing instructions. It reads no DTD, so it neither expands the
// DTD's entities nor adds defaulted attributes.
#include <pugixml.hpp>

#include "bench/Runners.h"

namespace bench {
namespace {

int64_t CountPugixmlNodes(const pugi::xml_node& root) {
  int64_t count = 0;
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    ++count;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
      ++count;
    count += CountPugixmlNodes(node);
  }
  return count;
}

}  // namespace

int64_t LoadWithPugixml(const std::string& path) {
  pugi::xml_document document;
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;
  if (!document.load_file(path.c_str(), options)) return -1;
  return CountPugixmlNodes(document.document_element());
}

}  // namespace bench
