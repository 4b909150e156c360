// regdump: prints a registry key tree as the installer's registry functions read it. The
// Windows build reads the Windows registry, the POSIX build the registry files of the Wine
// prefix, so two dumps of the same tree compare the two.
//
//   regdump HKCU|HKLM KEY [VALUE...]
//
// Key paths and value names are given, and all text is printed, in ASCII with "\uXXXX" for
// any other UTF-16 unit (and for a space or a quote) and "\\" for "\", so that they pass any
// command line and code page unchanged; a key path keeps its single "\" between names. Text
// data is printed after its conversion from the system code page, NULs included; other data
// as hex bytes.
//
// Each key is printed as "[path] subkeys=N values=N", followed by a line for each named value
// it has: the name, the type and the data. Keys follow in the order they are enumerated, each
// before its subkeys.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Registry.h"

namespace {

namespace registry = platform::registry;

std::string Escaped(std::u16string_view text, bool keyPath = false) {
  std::string out;
  for (const char16_t unit : text) {
    if (unit == u'\\') {
      out += keyPath ? "\\" : "\\\\";
    } else if (unit > u' ' && unit < 0x7F && unit != u'"') {
      out += static_cast<char>(unit);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(unit));
      out += hex;
    }
  }
  return out;
}

bool IsEscapedUnit(const char* at) {
  return at[0] == '\\' && at[1] == 'u' && std::isxdigit(static_cast<unsigned char>(at[2])) &&
         std::isxdigit(static_cast<unsigned char>(at[3])) &&
         std::isxdigit(static_cast<unsigned char>(at[4])) &&
         std::isxdigit(static_cast<unsigned char>(at[5]));
}

// Reads the escapes Escaped writes, into text of the system code page; any other "\" stays,
// as in a key path.
std::string Unescaped(const char* argument) {
  std::u16string wide;
  for (const char* at = argument; *at != '\0'; ++at) {
    if (IsEscapedUnit(at)) {
      wide += static_cast<char16_t>(std::stoul(std::string(at + 2, 4), nullptr, 16));
      at += 5;
    } else if (at[0] == '\\' && at[1] == '\\') {
      wide += u'\\';
      ++at;
    } else {
      wide += static_cast<char16_t>(static_cast<unsigned char>(*at));
    }
  }
  return platform::WideToSystem(wide);
}

bool IsText(registry::ValueType type) {
  return type == registry::kRegSz || type == registry::kRegExpandSz ||
         type == registry::kRegMultiSz;
}

void PrintValue(registry::Key key, const std::string& name) {
  registry::ValueInfo info;
  if (registry::QueryValue(key, name, info) != registry::kSuccess) return;
  std::string data(info.size, '\0');
  if (!data.empty() && registry::QueryValue(key, name, info, data) != registry::kSuccess) {
    std::printf("  \"%s\" unreadable\n", Escaped(platform::SystemToWide(name)).c_str());
    return;
  }
  std::string shown;
  if (IsText(info.type)) {
    shown = "\"" + Escaped(platform::SystemToWide(data)) + "\"";
  } else {
    for (const char byte : data) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
      shown += hex;
    }
  }
  std::printf("  \"%s\" type=%u %s\n", Escaped(platform::SystemToWide(name)).c_str(),
              static_cast<unsigned>(info.type), shown.c_str());
}

bool Dump(registry::Key key, const std::string& path, const std::vector<std::string>& names) {
  registry::KeyInfo info;
  if (registry::QueryInfoKey(key, info) != registry::kSuccess) return false;
  std::printf("[%s] subkeys=%u values=%u\n", Escaped(platform::SystemToWide(path), true).c_str(),
              static_cast<unsigned>(info.subKeys), static_cast<unsigned>(info.values));
  for (const std::string& name : names) PrintValue(key, name);
  bool complete = true;
  for (uint32_t index = 0; index < info.subKeys; ++index) {
    char name[1024];
    uint32_t length = 0;
    registry::KeyHandle subKey;
    if (registry::EnumKey(key, index, name, length) != registry::kSuccess ||
        registry::OpenKey(key, std::string(name, length), registry::kKeyRead, subKey) !=
            registry::kSuccess) {
      complete = false;
      continue;
    }
    complete = Dump(subKey.Get(), path + "\\" + std::string(name, length), names) && complete;
  }
  return complete;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "HKCU") != 0 && std::strcmp(argv[1], "HKLM") != 0)) {
    std::fprintf(stderr, "usage: regdump HKCU|HKLM KEY [VALUE...]\n");
    return 2;
  }
  const registry::Key root =
      std::strcmp(argv[1], "HKCU") == 0 ? registry::kCurrentUser : registry::kLocalMachine;
  const std::string path = Unescaped(argv[2]);
  std::vector<std::string> names;
  for (int i = 3; i < argc; ++i) names.push_back(Unescaped(argv[i]));
  registry::KeyHandle key;
  const registry::Status status = registry::OpenKey(root, path, registry::kKeyRead, key);
  if (status != registry::kSuccess) {
    std::fprintf(stderr, "regdump: %s\n", registry::DescribeStatus(root, status).c_str());
    return 1;
  }
  return Dump(key.Get(), path, names) ? 0 : 1;
}
