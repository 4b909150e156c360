// TXpNodeName: a node's name, shared by the nodes that carry the same one.
//
// A document holds many nodes of few names. Each node keeps a counted reference to one
// immutable copy of its name instead of a string of its own; TXpNameTable hands out the
// copies a document shares. An empty name holds nothing. Like the nodes, names are used
// from one thread at a time: the counts are plain integers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace xp {

class TXpNodeName {
 public:
  TXpNodeName() = default;
  /// A copy of `text` that nobody shares yet.
  explicit TXpNodeName(std::u16string text);
  TXpNodeName(const TXpNodeName& other) noexcept;
  TXpNodeName(TXpNodeName&& other) noexcept;
  TXpNodeName& operator=(TXpNodeName other) noexcept;
  ~TXpNodeName();

  const std::u16string& Text() const;
  /// True when this and `other` are the same shared copy (or both empty).
  bool SharesWith(const TXpNodeName& other) const { return shared_ == other.shared_; }
  /// Whether the text is an XML Name; worked out once per shared copy.
  bool IsXmlName() const;

 private:
  friend class TXpNameTable;
  struct Shared {
    // Made and freed as often as nodes, from the same pool.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    int32_t refCount;
    int8_t xmlName;  ///< -1 not yet known, 0 no, 1 yes
    std::u16string text;
  };

  /// Adds a reference to `shared`.
  explicit TXpNodeName(Shared* shared) noexcept;

  Shared* shared_ = nullptr;
};

/// The names one document shares, each held by the table until the table goes.
class TXpNameTable {
 public:
  TXpNameTable() = default;
  TXpNameTable(const TXpNameTable&) = delete;
  TXpNameTable& operator=(const TXpNameTable&) = delete;
  ~TXpNameTable();

  /// The shared copy of `text`, made on its first request.
  TXpNodeName Intern(std::u16string_view text);
  /// The shared copy of `name`'s text; `name` itself becomes it when there is none yet.
  TXpNodeName Share(const TXpNodeName& name);

 private:
  void Keep(const TXpNodeName& name);

  // Keyed by views of the shared copies' own text, which never changes.
  std::unordered_map<std::u16string_view, TXpNodeName::Shared*> names_;
};

}  // namespace xp
