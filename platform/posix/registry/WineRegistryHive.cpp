/*
 * Builds a case-insensitive tree of keys over a parsed registry file and produces the file's text
 * after keys are removed. The constructor walks each section's path, creating intermediate nodes
 * as needed, and files the section's index under its key. Remove marks sections as cut and may add
 * a generated section for a parent that would otherwise vanish. removed_ and added_ record these
 * changes by section index, and Text replays them over the unchanged original text.
 */
#include "platform/posix/registry/WineRegistryHive.h"

#include <cinttypes>
#include <cstdio>

#include "platform/CaseFolding.h"

namespace platform::posix {
namespace {

// A key line as the registry writes it, with the "#time=" line that follows it.
std::string KeyLines(const std::vector<std::string>& escapedPath, int64_t nowSeconds) {
  // Names are joined by two backslash characters, an escaped separator, and each name keeps its
  // escapes as read.
  std::string lines = "[";
  for (size_t depth = 0; depth < escapedPath.size(); ++depth) {
    if (depth > 0) lines += "\\\\";
    lines += escapedPath[depth];
  }
  const int64_t fileTime = RegistryTimeOf(nowSeconds);
  char timeLines[64];
  // The seconds go on the key line, and the same moment as a hex registry time goes on a "#time="
  // line; 64 bytes hold the longest result.
  std::snprintf(timeLines, sizeof timeLines, "] %" PRId64 "\n#time=%" PRIx64 "\n", nowSeconds,
                static_cast<uint64_t>(fileTime));
  return lines + timeLines;
}

}  // namespace

WineRegistryHive::WineRegistryHive(WineRegistryFile file)
    : file_(std::move(file)), removed_(file_.sections.size(), false) {
  for (size_t index = 0; index < file_.sections.size(); ++index) {
    Node* node = &root_;
    for (const std::u16string& name : file_.sections[index].path) {
      // Children are keyed by folded name, so sections whose paths differ only in case share one
      // node, named by the first spelling seen.
      std::unique_ptr<Node>& child = node->children[FoldCase(name)];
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
    const auto child = node->children.find(FoldCase(name));
    if (child == node->children.end()) return nullptr;
    node = child->second.get();
  }
  return node;
}

const WineRegistryValue* WineRegistryHive::FindValue(const Node& key,
                                                     std::u16string_view name) const {
  const std::u16string folded = FoldCase(name);
  const WineRegistryValue* found = nullptr;
  for (const size_t index : key.sections) {
    for (const WineRegistryValue& value : file_.sections[index].values) {
      // Every section and value is visited and the last match is kept, so a later section or line
      // overrides an earlier value of the same name.
      if (value.name.size() == folded.size() && FoldCase(value.name) == folded) found = &value;
    }
  }
  return found;
}

int64_t WineRegistryHive::LastWriteTime(const Node& key) const {
  // Added sections get indexes past all parsed ones, so a parent section made by Remove counts as
  // the key's latest.
  return key.sections.empty() ? 0 : file_.sections[key.sections.back()].lastWriteTime;
}

std::string_view WineRegistryHive::SectionText(size_t index) const {
  if (const auto added = added_.find(index); added != added_.end()) return added->second.text;
  const WineRegistrySection& section = file_.sections[index];
  return std::string_view(file_.text).substr(section.begin, section.end - section.begin);
}

void WineRegistryHive::Remove(const std::vector<std::u16string>& path, int64_t nowSeconds) {
  Node* parent = &root_;
  for (size_t depth = 0; depth + 1 < path.size(); ++depth) {
    parent = parent->children.at(FoldCase(path[depth])).get();
  }
  const auto entry = parent->children.find(FoldCase(path.back()));
  const Node& key = *entry->second;
  for (const size_t index : key.sections) removed_[index] = true;
  // With no section of its own and this key as its only child, the parent would vanish; unless it
  // is the root, it gets a new section at the key's first section, or at that section's own spot
  // if it was itself added.
  if (parent != &root_ && parent->sections.empty() && parent->children.size() == 1) {
    const size_t first = key.sections.front();
    WineRegistrySection section;
    section.path.assign(path.begin(), path.end() - 1);
    const std::vector<std::string>& escaped = file_.sections[first].escapedPath;
    section.escapedPath.assign(escaped.begin(), escaped.end() - 1);
    section.lastWriteTime = RegistryTimeOf(nowSeconds);
    AddedSection added;
    added.at = added_.contains(first) ? added_.at(first).at : file_.sections[first].begin;
    added.text = KeyLines(section.escapedPath, nowSeconds);
    // Keep the blank line that separates sections.
    if (SectionText(first).ends_with("\n\n")) added.text += '\n';
    const size_t index = file_.sections.size();
    file_.sections.push_back(std::move(section));
    removed_.push_back(false);
    added_.emplace(index, std::move(added));
    parent->sections.push_back(index);
  }
  // Done last, because key refers into the node this destroys.
  parent->children.erase(entry);
}

std::string WineRegistryHive::Text() const {
  // Added sections go in before the removed section they replace, in the order made.
  std::multimap<size_t, const std::string*> insertions;
  for (const auto& [index, added] : added_) {
    // A section that was added and later removed is skipped; added_ runs in index order, which is
    // creation order, and the multimap keeps equal offsets in that order.
    if (!removed_[index]) insertions.emplace(added.at, &added.text);
  }
  const std::string_view text = file_.text;
  std::string result;
  result.reserve(text.size());
  size_t copied = 0;
  auto insertion = insertions.begin();
  const auto copyTo = [&](size_t offset) {
    for (; insertion != insertions.end() && insertion->first <= offset; ++insertion) {
      result.append(text.substr(copied, insertion->first - copied));
      copied = insertion->first;
      result += *insertion->second;
    }
    result.append(text.substr(copied, offset - copied));
  };
  for (size_t index = 0; index < file_.sections.size(); ++index) {
    // Added sections are not in the original text, so only parsed removed sections are cut; their
    // indexes follow file order, so the offsets passed to copyTo only grow.
    if (!removed_[index] || added_.contains(index)) continue;
    copyTo(file_.sections[index].begin);
    copied = file_.sections[index].end;
  }
  copyTo(text.size());
  return result;
}

}  // namespace platform::posix
