// verinfo: prints the version information the installer sees in each file named on the
// command line: whether it has any, the four numbers of its fixed block (0 without version data)
// and the ten strings.
//
// One block per file, the file's name first, then one "name=value" line each, then an empty
// line. Control characters and "\" in strings are written as \xHH and \\, so every value
// stays on its line.
//
//   verinfo FILE...
//   verinfo --version        the product's version
#include <cstdio>
#include <string>

#include "installer/WynAppInfo.h"
#include "runtime/ProductVersion.h"

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

void Print(const std::string& fileName) {
  inst::TWynAppInfo info(nullptr);
  info.SetFileName(fileName);
  std::printf("File=%s\n", Escaped(fileName).c_str());
  // Without version data the reader keeps the numbers it read before, those of this
  // program's own file; they say nothing about this one.
  const bool has = info.HasVersionInfo();
  std::printf("HasVersionInfo=%d\n", has ? 1 : 0);
  std::printf("MajorVersion=%d\nMinorVersion=%d\nReleaseNumber=%d\nBuildNumber=%d\n", has ? info.MajorVersion() : 0,
              has ? info.MinorVersion() : 0, has ? info.ReleaseNumber() : 0, has ? info.BuildNumber() : 0);
  for (int index = 0; index < 10; ++index)
    std::printf("InfoString(%d)=%s\n", index, Escaped(info.InfoString(index)).c_str());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: verinfo FILE...\n       verinfo --version\n");
    return 2;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("verinfo %s\n", rt::kProductVersion);
    return 0;
  }
  for (int i = 1; i < argc; ++i) Print(argv[i]);
  return 0;
}
