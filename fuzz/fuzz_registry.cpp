// The Wine registry file reader on arbitrary text, then the key tree built from it and the
// removal of one key. Sections lie inside the text in order; a file that parsed without a
// problem still parses so after a key is cut out of it, and the key is gone.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "platform/posix/registry/WineRegistryFile.h"
#include "platform/posix/registry/WineRegistryHive.h"

namespace {

using platform::posix::WineRegistryHive;

using xp::fuzz::Check;

void CheckSections(const platform::posix::WineRegistryFile& file) {
  size_t previousEnd = 0;
  for (const auto& section : file.sections) {
    Check(previousEnd <= section.begin && section.begin < section.end && section.end <= file.text.size());
    Check(file.text[section.begin] == '[');
    previousEnd = section.end;
  }
}

/// A key without subkeys, reached by taking a child chosen by `choices` at each level.
std::vector<std::u16string> PickLeaf(const WineRegistryHive::Node& root, xp::fuzz::InputChoices& choices) {
  std::vector<std::u16string> path;
  const WineRegistryHive::Node* node = &root;
  while (!node->children.empty()) {
    auto child = node->children.begin();
    std::advance(child, choices.Below(static_cast<uint32_t>(node->children.size())));
    path.push_back(child->second->name);
    node = child->second.get();
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  xp::fuzz::InputChoices choices(text);
  auto file = platform::posix::ParseWineRegistry(std::move(text));
  CheckSections(file);
  if (!file.recognised || !file.problems.empty()) return 0;

  WineRegistryHive hive(std::move(file));
  const std::vector<std::u16string> leaf = PickLeaf(hive.Root(), choices);
  if (leaf.empty()) return 0;
  Check(hive.Find(leaf) != nullptr);
  hive.Remove(leaf, 1700000000);
  const auto rewritten = platform::posix::ParseWineRegistry(hive.Text());
  Check(rewritten.recognised && rewritten.problems.empty());
  CheckSections(rewritten);
  Check(WineRegistryHive(rewritten).Find(leaf) == nullptr);
  return 0;
}
