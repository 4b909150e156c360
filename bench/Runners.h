// The parsers a benchmark compares. Each reads one file, counts the events it reports (or
// the nodes of the tree it builds) and answers the count, or -1 when the document did not
// parse.
#pragma once

#include <cstdint>
#include <string>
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

/// The event-stream parsers, ours first.
inline std::vector<Runner> EventRunners() {
  return {{"xpparser", ParseWithXpParser}, {"expat", ParseWithExpat}, {"libxml2-sax", ParseWithLibxml2Sax}};
}

/// The tree builders, ours first.
inline std::vector<Runner> TreeRunners() {
  return {{"xp-tree", LoadWithXpObjModel}, {"libxml2-tree", LoadWithLibxml2Tree}};
}

/// The tree builders, each without and with validation against the internal subset.
inline std::vector<Runner> ValidatingRunners() {
  return {{"xp-tree", LoadWithXpObjModel},
          {"xp-valid", LoadAndValidateWithXpObjModel},
          {"libxml2-tree", LoadWithLibxml2Tree},
          {"libxml2-valid", LoadAndValidateWithLibxml2Tree}};
}

/// Every runner, for the child process that runs one by name.
inline std::vector<Runner> AllRunners() {
  std::vector<Runner> runners = EventRunners();
  for (const Runner& runner : ValidatingRunners()) runners.push_back(runner);
  return runners;
}

}  // namespace bench
