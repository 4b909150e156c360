/*
 * Builds a tree of keys over a parsed registry file's sections, with names matched case-folded,
 * and cuts one key's sections out of the file's text. The constructor walks each section's path
 * from the root and creates any missing nodes, so a key with only descendants still exists. Each
 * node records the indexes of its own sections in file order, and lookups, value searches and
 * TextWithout read back through these indexes.
 */
#include "platform/posix/WineRegistryHive.h"

#include <cinttypes>
#include <cstdio>

namespace platform::posix {
namespace {

// These convert Unix seconds to a count of 100-nanosecond intervals since 1601. For example, 0
// seconds gives 116444736000000000, written as #time=19db1ded53e8000.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr int64_t kIntervalsPerSecond = 10000000;

// A key line as the registry writes it, with the "#time=" line that follows it.
std::string KeyLines(const std::string& escapedPath, int64_t nowSeconds) {
  const int64_t fileTime = (nowSeconds + kSecondsFrom1601To1970) * kIntervalsPerSecond;
  char timeLines[64];
  std::snprintf(timeLines, sizeof timeLines, "] %" PRId64 "\n#time=%" PRIx64 "\n", nowSeconds,
                static_cast<uint64_t>(fileTime));
  return "[" + escapedPath + timeLines;
}

}  // namespace

WineRegistryHive::WineRegistryHive(WineRegistryFile file) : file_(std::move(file)) {
  for (size_t index = 0; index < file_.sections.size(); ++index) {
    Node* node = &root_;
    for (const std::u16string& name : file_.sections[index].path) {
      // operator[] creates an empty slot the first time a folded name is seen, so the kept
      // spelling comes from the first section that reaches the node.
      std::unique_ptr<Node>& child = node->children[FoldName(name)];
      if (!child) {
        child = std::make_unique<Node>();
        child->name = name;
      }
      node = child.get();
    }
    node->sections.push_back(index);
  }
}

const WineRegistryHive::Node* WineRegistryHive::Find(
    const std::vector<std::u16string>& path) const {
  const Node* node = &root_;
  for (const std::u16string& name : path) {
    const auto child = node->children.find(FoldName(name));
    if (child == node->children.end()) return nullptr;
    node = child->second.get();
  }
  return node;
}

const WineRegistryValue* WineRegistryHive::FindValue(const Node& key,
                                                     std::u16string_view name) const {
  const std::u16string folded = FoldName(name);
  const WineRegistryValue* found = nullptr;
  // The scan never stops early, so the last match in file order wins, just as a later section
  // overrides an earlier one on load.
  for (const size_t index : key.sections) {
    for (const WineRegistryValue& value : file_.sections[index].values) {
      if (value.name.size() == folded.size() && FoldName(value.name) == folded) found = &value;
    }
  }
  return found;
}

int64_t WineRegistryHive::LastWriteTime(const Node& key) const {
  return key.sections.empty() ? 0 : file_.sections[key.sections.back()].lastWriteTime;
}

std::string WineRegistryHive::TextWithout(const Node& parent, const Node& key,
                                          int64_t nowSeconds) const {
  // The parent exists only through `key` when it has no section of its own and `key` is its only
  // child. The root never needs a section.
  const bool parentNeedsSection =
      &parent != &root_ && parent.sections.empty() && parent.children.size() == 1;
  const std::string_view text = file_.text;
  std::string result;
  result.reserve(text.size());
  size_t copied = 0;
  for (const size_t index : key.sections) {
    const WineRegistrySection& section = file_.sections[index];
    // Text between sections is copied unchanged, and each section's [begin, end) span is skipped.
    // The parent's key lines are inserted once, in place of the key's first section.
    result.append(text.substr(copied, section.begin - copied));
    if (parentNeedsSection && index == key.sections.front()) {
      result += KeyLines(section.escapedParentPath, nowSeconds);
      // Keep the blank line that separates sections.
      if (text.substr(0, section.end).ends_with("\n\n")) result += '\n';
    }
    copied = section.end;
  }
  result.append(text.substr(copied));
  return result;
}

}  // namespace platform::posix
