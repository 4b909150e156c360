// Node values: choosing the inline, narrow or wide form, and widening them again.
#include "xml/dom/XpNodeText.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "xml/dom/XpNodePool.h"

namespace xp {

/// The header of a value's block; its characters follow it.
struct TXpNodeText::Block {
  // For example, 10 UTF-16 units give 10 << 1 | 1 = 21.
  uint32_t lengthAndWidth;  // the length shifted left by one; bit 0 set for UTF-16 units

  size_t Length() const { return lengthAndWidth >> 1; }
  bool Wide() const { return (lengthAndWidth & 1) != 0; }
  const uint8_t* Narrow() const { return reinterpret_cast<const uint8_t*>(this + 1); }
  const char16_t* Units() const { return reinterpret_cast<const char16_t*>(this + 1); }
  size_t Size() const { return SizeFor(Length(), Wide()); }

  static size_t SizeFor(size_t length, bool wide) { return sizeof(Block) + length * (wide ? 2 : 1); }
  static Block* Make(std::u16string_view text, bool wide) {
    // Shifting left by one must leave the length within 32 bits.
    if (text.size() > UINT32_MAX >> 1) throw std::length_error("node value too long");
    auto* block = static_cast<Block*>(AllocateNodeMemory(SizeFor(text.size(), wide)));
    block->lengthAndWidth = static_cast<uint32_t>(text.size() << 1 | (wide ? 1 : 0));
    if (wide) {
      std::memcpy(block + 1, text.data(), text.size() * sizeof(char16_t));
    } else {
      // Every unit is below 0x100 here, so narrowing each one to a byte keeps its value.
      std::copy(text.begin(), text.end(), reinterpret_cast<uint8_t*>(block + 1));
    }
    return block;
  }
  static void Free(Block* block) noexcept { FreeNodeMemory(block, block->Size()); }
};

namespace {

bool AllBelow256(std::u16string_view text) {
  char16_t all = 0;
  for (const char16_t c : text) all |= c;
  return all < 0x100;
}

}  // namespace

TXpNodeText::TXpNodeText(std::u16string_view text) {
  if (text.empty()) return;
  const bool narrow = AllBelow256(text);
  if (narrow && text.size() <= kMaxInline) {
    // For u"ab": 1 | 2 << 1 = 5, then 0x61 goes to bits 8 to 15 and 0x62 to bits 16 to 23. Three
    // length bits hold up to 7, and seven characters fill bits 8 to 63.
    bits_ = kInline | static_cast<uint64_t>(text.size()) << 1;
    for (size_t i = 0; i < text.size(); ++i) bits_ |= static_cast<uint64_t>(text[i]) << (8 * i + 8);
    return;
  }
  // The block's address is even, so IsInline reads it as a block; the units stay UTF-16 only when
  // some unit is 0x100 or more.
  bits_ = reinterpret_cast<uintptr_t>(Block::Make(text, !narrow));
}

TXpNodeText::TXpNodeText(const TXpNodeText& other) : bits_(other.bits_) {
  if (Empty() || IsInline()) return;
  const Block* source = other.AsBlock();
  // The header is copied with the characters, so the copy gets its own block of the same size and
  // form.
  auto* block = static_cast<Block*>(AllocateNodeMemory(source->Size()));
  std::memcpy(block, source, source->Size());
  bits_ = reinterpret_cast<uintptr_t>(block);
}

TXpNodeText::~TXpNodeText() {
  // Only the block form owns memory; the inline and empty forms own nothing.
  if (!Empty() && !IsInline()) Block::Free(AsBlock());
}

size_t TXpNodeText::Length() const {
  if (Empty()) return 0;
  return IsInline() ? InlineLength() : AsBlock()->Length();
}

void TXpNodeText::AppendTo(std::u16string& out) const {
  if (Empty()) return;
  if (IsInline()) {
    for (size_t i = 0; i < InlineLength(); ++i) out.push_back(InlineChar(i));
    return;
  }
  const Block* block = AsBlock();
  if (block->Wide()) {
    out.append(block->Units(), block->Length());
  } else {
    const size_t start = out.size();
    // Each byte is widened into its own UTF-16 unit in the space just added.
    out.resize(start + block->Length());
    std::copy_n(block->Narrow(), block->Length(), out.begin() + static_cast<std::ptrdiff_t>(start));
  }
}

std::u16string TXpNodeText::Str() const {
  std::u16string text;
  AppendTo(text);
  return text;
}

bool TXpNodeText::Equals(std::u16string_view text) const {
  // Comparing lengths first keeps the loops below within both texts, and lets the empty value
  // match only empty text.
  if (text.size() != Length()) return false;
  if (Empty()) return true;
  if (IsInline()) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != InlineChar(i)) return false;
    }
    return true;
  }
  const Block* block = AsBlock();
  if (block->Wide()) return std::equal(text.begin(), text.end(), block->Units());
  // Narrow bytes are compared with the units by value, so the same text matches in any form.
  return std::equal(text.begin(), text.end(), block->Narrow());
}

}  // namespace xp
