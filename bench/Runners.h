// The parsers a benchmark compares. Each reads one file, counts the events it reports and
// answers the count, or -1 when the document did not parse.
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

/// The event-stream parsers, ours first.
inline std::vector<Runner> EventRunners() {
  return {{"xpparser", ParseWithXpParser}, {"expat", ParseWithExpat}, {"libxml2-sax", ParseWithLibxml2Sax}};
}

}  // namespace bench
