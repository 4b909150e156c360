// TXpNodeText: the value a node holds (its text, data or attribute value), kept small.
//
// A large document holds millions of values and most are short or plain ASCII, so a value
// is stored in the least room that holds it and widened to UTF-16 when it is read: up to
// seven characters below U+0100 sit in the handle itself; a longer value has one block of
// its own from the node pool, one byte per character when every character is below
// U+0100, else two. The empty value holds nothing. Copies are deep: no block is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xp {

class TXpNodeText {
 public:
  TXpNodeText() = default;
  explicit TXpNodeText(std::u16string_view text);
  TXpNodeText(const TXpNodeText& other);
  TXpNodeText(TXpNodeText&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  TXpNodeText& operator=(TXpNodeText other) noexcept {
    std::swap(bits_, other.bits_);
    return *this;
  }
  ~TXpNodeText();

  bool Empty() const { return bits_ == 0; }
  /// Length in UTF-16 units.
  size_t Length() const;
  /// The value as UTF-16.
  std::u16string Str() const;
  /// Appends the value to `out`.
  void AppendTo(std::u16string& out) const;
  bool Equals(std::u16string_view text) const;

 private:
  struct Block;

  // Inline form: bit 0 set, the length in bits 1 to 3, character i in bits 8i+8 to 8i+15.
  // Block form: the block's address, which is even.
  static constexpr uint64_t kInline = 1;
  static constexpr size_t kMaxInline = 7;

  bool IsInline() const { return (bits_ & kInline) != 0; }
  size_t InlineLength() const { return static_cast<size_t>(bits_ >> 1 & 7); }
  char16_t InlineChar(size_t i) const { return static_cast<char16_t>(bits_ >> (8 * i + 8) & 0xFF); }
  Block* AsBlock() const { return reinterpret_cast<Block*>(static_cast<uintptr_t>(bits_)); }

  uint64_t bits_ = 0;
};

}  // namespace xp
