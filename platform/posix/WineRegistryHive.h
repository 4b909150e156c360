// The keys of one registry file as a tree, and the file's text with a key cut out.
//
// A key exists when it has a section of its own or when a key below it does. Key and
// value names are matched ignoring letter case (FoldName). When a key is written in more
// than one section, its values are those of all of them, a later one replacing an earlier
// one of the same name, as they would be on loading the file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/WineRegistryFile.h"

namespace platform::posix {

class WineRegistryHive {
 public:
  struct Node {
    std::u16string name;  ///< as first written
    /// Subkeys by folded name, which is also the order in which they are enumerated.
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

  /// The file's text without the sections of `key`, which has no subkeys and lies below
  /// `parent`. When `parent` exists only through `key`, it gets a section of its own in
  /// their place, stamped with `nowSeconds`, so that it goes on existing. Every other byte
  /// stays as it was.
  std::string TextWithout(const Node& parent, const Node& key, int64_t nowSeconds) const;

 private:
  WineRegistryFile file_;
  Node root_;
};

}  // namespace platform::posix
