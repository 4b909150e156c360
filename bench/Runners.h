// The parsers a benchmark compares inside its own process. Each reads one file, counts the
// events it reports (or the nodes of the tree it builds) and answers the count, or -1 when
// the document did not parse.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct Runner {
  const char* name;
  int64_t (*parse)(const std::string& path);
};

int64_t ParseWithExpat(const std::string& path);
int64_t ParseWithLibxml2Sax(const std::string& path);
int64_t ParseWithXpParser(const std::string& path);
int64_t LoadWithXpObjModel(const std::string& path);
int64_t LoadAndValidateWithXpObjModel(const std::string& path);
int64_t LoadWithLibxml2Tree(const std::string& path);
int64_t LoadAndValidateWithLibxml2Tree(const std::string& path);
int64_t LoadWithPugixml(const std::string& path);

/// Every runner, for the child process that runs one by name.
inline const std::vector<Runner>& AllRunners() {
  static const std::vector<Runner> runners{
      {"xpparser", ParseWithXpParser},
      {"expat", ParseWithExpat},
      {"libxml2-sax", ParseWithLibxml2Sax},
      {"xp-tree", LoadWithXpObjModel},
      {"xp-valid", LoadAndValidateWithXpObjModel},
      {"libxml2-tree", LoadWithLibxml2Tree},
      {"libxml2-valid", LoadAndValidateWithLibxml2Tree},
      {"pugixml", LoadWithPugixml},
  };
  return runners;
}

}  // namespace bench
