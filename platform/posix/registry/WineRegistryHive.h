// The keys of one registry file as a tree, keys removed from it, and its text after that.
//
// A key exists when it has a section of its own or when a key below it does. Key and
// value names are matched ignoring case, as Windows does (platform/CaseFolding.h). When a key is written in more
// than one section, its values are those of all of them, a later one replacing an earlier
// one of the same name, as they would be on loading the file.
//
// Removing a key cuts its sections out of the text; every other byte stays as it was,
// except that a parent which existed only through the removed key gets a section of its
// own in the key's place, so that it goes on existing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/registry/WineRegistryFile.h"

namespace platform::posix {

class WineRegistryHive {
 public:
  struct Node {
    std::u16string name;  ///< as first written
    /// Subkeys by folded name, which is also the order in which Wine enumerates them.
    std::map<std::u16string, std::unique_ptr<Node>> children;
    std::vector<size_t> sections;  ///< indexes of the key's own sections, in file order
  };

  explicit WineRegistryHive(WineRegistryFile file);

  const WineRegistryFile& File() const { return file_; }
  const Node& Root() const { return root_; }

  /// The key at `path` (key names from the root of the hive), or null.
  const Node* Find(const std::vector<std::u16string>& path) const;

  /// The value `name` of `key` (empty: the default value), or null.
  const WineRegistryValue* FindValue(const Node& key, std::u16string_view name) const;

  /// Last-write time of `key`: that of its latest section, 0 for a key without one.
  int64_t LastWriteTime(const Node& key) const;

  /// Removes the existing key at `path`, which has no subkeys and is not the root. A parent
  /// section it needs is stamped with `nowSeconds`.
  void Remove(const std::vector<std::u16string>& path, int64_t nowSeconds);

  /// The text of the file with the removals made.
  std::string Text() const;

 private:
  // A section made for a parent key, put at `at` in the text; its `text` are its lines.
  struct AddedSection {
    size_t at;
    std::string text;
  };

  std::string_view SectionText(size_t index) const;

  WineRegistryFile file_;
  std::vector<bool> removed_;                 ///< by section index
  std::map<size_t, AddedSection> added_;      ///< by section index
  Node root_;
};

}  // namespace platform::posix
