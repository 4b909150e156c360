// TXMLInstaller: the registrypath instruction, which binds a variable to a directory path
// read from a registry string value.
#include "installer/InstallerPaths.h"
#include "installer/Registry.h"
#include "installer/ScriptElement.h"
#include "installer/XMLInstaller.h"
#include "runtime/IntConv.h"
#include "runtime/TextCompare.h"

namespace inst {

bool TXMLInstaller::ProcessRegistryPath(const xp::TXpElement& Element) {
  const std::string name = AttributeText(Element, u"name");
  const std::string key = AttributeText(Element, u"key");
  const std::string valueName = AttributeText(Element, u"stringvalue");

  std::string appendText;
  std::string defaultText;
  int32_t levels = 0;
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

  std::string path;
  const int outcome = ReadRegistryPath(key, valueName, path);
  if (outcome == kRegistryPathRead || !defaultText.empty()) {
    if (!path.empty()) {
      path = AppendPath(BackupPath(path, levels), appendText);
    } else {
      path = AddTrailingDelimiter(defaultText);
    }
    AddVariable(name, path);
  } else if (outcome == kRegistryPathUnspecified) {
    FErrors.Add("Registry Key/Value not specified in registrypath element");
  } else if (outcome == kRegistryKeyMissing) {
    FErrors.Add("Registry Key does not exist: " + key);
  } else {
    FErrors.Add("The registry value \"" + valueName + "\" does not exist in the registry key \"" +
                key + "\"");
  }
  return !path.empty();
}

int TXMLInstaller::ReadRegistryPath(std::string Key, const std::string& ValueName,
                                    std::string& Path) {
  Path.clear();
  if (Key.empty() || ValueName.empty()) return kRegistryPathUnspecified;
  TRegistry registry;
  SelectRootKey(Key, registry);
  if (!registry.KeyPresent(Key)) return kRegistryKeyMissing;
  // A key that is there but refuses the read rights gives no path and no error.
  if (!registry.OpenExistingKey(Key)) return kRegistryPathRead;
  if (!registry.ValuePresent(ValueName)) return kRegistryValueMissing;
  Path = registry.ReadText(ValueName);
  if (!Path.empty()) Path = AddTrailingDelimiter(Path);
  return kRegistryPathRead;
}

void TXMLInstaller::SelectRootKey(std::string& Key, TRegistry& Registry) {
  Registry.SetAccessMask(KEY_READ);
  std::string prefix;
  if (const size_t delimiter = Key.find('\\'); delimiter != std::string::npos) {
    prefix = Key.substr(0, delimiter);
    Key.erase(0, delimiter + 1);
  }
  Registry.SelectRoot(rt::SameText(prefix, "HKEY_CURRENT_USER") ? HKEY_CURRENT_USER
                                                                : HKEY_LOCAL_MACHINE);
}

}  // namespace inst
