// TXMLInstaller: the registrypath instruction, which binds a variable to a directory path
// read from a registry string value.
#include "installer/InstallerPaths.h"
#include "installer/Registry.h"
#include "installer/ScriptElement.h"
#include "installer/XMLInstaller.h"
#include "runtime/IntConv.h"
#include "runtime/TextCompare.h"

namespace inst {
namespace {

// Why a registrypath took its default, for the report.
const char* WhyNoRegistryPath(int Outcome) {
  switch (Outcome) {
    case kRegistryPathUnspecified: return "no registry key or value is named";
    case kRegistryKeyMissing: return "the registry key does not exist";
    case kRegistryValueMissing: return "the registry value does not exist or is empty";
    // This also covers kRegistryKeyUnreadable; kRegistryPathRead never reaches here, as the caller
    // uses this only after a failed read.
    default: return "the registry key cannot be read";
  }
}

}  // namespace

bool TXMLInstaller::ProcessRegistryPath(const xp::TXpElement& Element) {
  const std::string name = AttributeText(Element, u"name");
  const std::string key = AttributeText(Element, u"key");
  const std::string valueName = AttributeText(Element, u"stringvalue");

  std::string appendText;
  std::string defaultText;
  int32_t levels = 0;
  // When a child name repeats, the last one's text wins.
  ForEachChildElement(Element, [&](const xp::TXpElement& child) {
    std::string text;
    if (MatchElement(child, "append", text)) {
      appendText = text;
    } else if (MatchElement(child, "default", text)) {
      defaultText = text;
    } else if (MatchElement(child, "backup", text)) {
      rt::TryStrToInt(text, levels);  // text that is no number leaves the levels alone
    }
  });

  std::string read;
  const int outcome = ReadRegistryPath(key, valueName, read);
  if (outcome == kRegistryPathRead) {
    // Backup and append are applied only to a path read from the registry, never to the default.
    const std::string path = AppendPath(BackupPath(read, levels), appendText);
    if (path.empty()) {
      // An empty path would make the variable's uses name the root of a drive.
      AddError("The variable \"" + name + "\" has no path: backup " + std::to_string(levels) +
               " strips all of \"" + read + "\"");
      // False ends the walk in ProcessElements. The default is not tried here, since the registry
      // did give a value.
      return false;
    }
    AddVariable(name, path);
    std::string source = key + ", value \"" + valueName + "\": " + read;
    // Backup and append appear in the report's source only when they were given.
    if (levels != 0) source += ", backup " + std::to_string(levels);
    if (!appendText.empty()) source += ", append \"" + appendText + "\"";
    FReport.Decision("Variable " + name + " = " + path + " (from the registry: " + source + ")");
    return true;
  }
  // The default serves only when reading failed, and only when it has text.
  if (!defaultText.empty()) {
    // A default gets the same trailing "\" as a read path, so uses of the variable read alike.
    const std::string path = AddTrailingDelimiter(defaultText);
    AddVariable(name, path);
    FReport.Decision("Variable " + name + " = " + path + " (the default, as " + WhyNoRegistryPath(outcome) + ")");
    return true;
  }
  // Without a default, each outcome gives its own error line, and false stops the walk.
  switch (outcome) {
    case kRegistryPathUnspecified:
      AddError("Registry Key/Value not specified in registrypath element");
      break;
    case kRegistryKeyMissing: AddError("Registry Key does not exist: " + key); break;
    case kRegistryValueMissing:
      AddError("The registry value \"" + valueName + "\" does not exist in the registry key \"" + key + "\"");
      break;
    default: AddError("Registry Key cannot be read: " + key); break;
  }
  return false;
}

int TXMLInstaller::ReadRegistryPath(std::string Key, const std::string& ValueName,
                                    std::string& Path) {
  // Cleared first so that every answer other than kRegistryPathRead leaves Path empty.
  Path.clear();
  if (Key.empty() || ValueName.empty()) return kRegistryPathUnspecified;
  TRegistry registry;
  // Key is taken by value, so stripping the root component here leaves the caller's text whole for
  // its messages.
  SelectRootKey(Key, registry);
  // Checking presence before opening tells a missing key apart from one that exists but cannot be
  // opened.
  if (!registry.KeyPresent(Key)) return kRegistryKeyMissing;
  if (!registry.OpenExistingKey(Key)) return kRegistryKeyUnreadable;
  if (!registry.ValuePresent(ValueName)) return kRegistryValueMissing;
  // Empty text is no path: as "\" it would name the root of the program's drive.
  Path = registry.ReadText(ValueName);
  if (Path.empty()) return kRegistryValueMissing;
  // A read path always ends in "\", so a variable can be followed directly by a file name.
  Path = AddTrailingDelimiter(Path);
  return kRegistryPathRead;
}

void TXMLInstaller::SelectRootKey(std::string& Key, TRegistry& Registry) {
  Registry.SetAccessMask(KEY_READ);
  std::string prefix;
  // Without a "\" the whole text stays as the key path and the root is HKEY_LOCAL_MACHINE.
  // Example: "HKEY_CURRENT_USER\Software\Foo" selects HKEY_CURRENT_USER and leaves "Software\Foo";
  // "HKCU\Software" selects HKEY_LOCAL_MACHINE, as only the full name matches.
  if (const size_t delimiter = Key.find('\\'); delimiter != std::string::npos) {
    prefix = Key.substr(0, delimiter);
    Key.erase(0, delimiter + 1);
  }
  Registry.SelectRoot(rt::SameText(prefix, "HKEY_CURRENT_USER") ? HKEY_CURRENT_USER
                                                                : HKEY_LOCAL_MACHINE);
}

}  // namespace inst
