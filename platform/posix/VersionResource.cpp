#include "platform/posix/VersionResource.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/posix/LittleEndian.h"

namespace platform::posix {
namespace {

constexpr size_t kNodeHeaderSize = 6;  // wLength, wValueLength, wType
constexpr std::u16string_view kStringFileInfo = u"StringFileInfo";

size_t AlignDword(size_t offset) { return (offset + 3) & ~size_t{3}; }

// The UTF-16 unit at `at`, or 0 when it does not lie before `end`.
char16_t LoadU16OrZero(std::span<const uint8_t> block, size_t at, size_t end) {
  return end - at >= 2 ? LoadU16(&block[at]) : 0;
}

struct Node {
  size_t end = 0;  ///< one past the node's last byte
  uint16_t valueLength = 0;
  size_t keyBegin = 0;  ///< the key's UTF-16 units, without the NUL
  size_t keyEnd = 0;
  size_t valueBegin = 0;
  size_t valueEnd = 0;
  size_t childrenBegin = 0;
};

// The node at `begin`, if it fits in [begin, limit) and its key ends inside it.
std::optional<Node> ReadNode(std::span<const uint8_t> block, size_t begin, size_t limit) {
  if (limit > block.size() || begin > limit || limit - begin < kNodeHeaderSize) return std::nullopt;
  const size_t length = LoadU16(&block[begin]);
  if (length < kNodeHeaderSize || length > limit - begin) return std::nullopt;
  Node node;
  node.end = begin + length;
  node.valueLength = LoadU16(&block[begin + 2]);
  const uint16_t type = LoadU16(&block[begin + 4]);
  node.keyBegin = node.keyEnd = begin + kNodeHeaderSize;
  while (LoadU16OrZero(block, node.keyEnd, node.end) != 0) node.keyEnd += 2;
  if (node.end - node.keyEnd < 2) return std::nullopt;  // no NUL before the node's end
  // A text value's length counts UTF-16 units, a binary one's bytes.
  const size_t valueBytes = type != 0 ? size_t{2} * node.valueLength : node.valueLength;
  node.valueBegin = std::min(AlignDword(node.keyEnd + 2), node.end);
  node.valueEnd = std::min(node.valueBegin + valueBytes, node.end);
  node.childrenBegin = std::min(AlignDword(node.valueBegin + valueBytes), node.end);
  return node;
}

std::optional<Node> FirstChild(std::span<const uint8_t> block, const Node& parent) {
  return ReadNode(block, parent.childrenBegin, parent.end);
}

// The child after `child`; nullopt past the last child that fits in `parent`.
std::optional<Node> NextSibling(std::span<const uint8_t> block, const Node& parent, const Node& child) {
  return ReadNode(block, AlignDword(child.end), parent.end);  // a node is never empty, so this advances
}

// A string's value: its units up to the first NUL, never past its node. A value length of 0
// means no value; any other value length is not trusted as a size, since producers disagree
// on whether it counts units or bytes.
std::u16string TextOf(std::span<const uint8_t> block, const Node& node) {
  std::u16string text;
  if (node.valueLength == 0) return text;
  for (size_t at = node.valueBegin; LoadU16OrZero(block, at, node.end) != 0; at += 2) {
    text.push_back(LoadU16(&block[at]));
  }
  return text;
}

char16_t FoldAscii(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return FoldAscii(x) == FoldAscii(y);
         });
}

// Whether `node`'s key is `key`, ignoring ASCII case.
bool HasKey(std::span<const uint8_t> block, const Node& node, std::u16string_view key) {
  if (node.keyEnd - node.keyBegin != 2 * key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (FoldAscii(LoadU16(&block[node.keyBegin + 2 * i])) != FoldAscii(key[i])) return false;
  }
  return true;
}

std::optional<Node> ChildWithKey(std::span<const uint8_t> block, const Node& parent, std::u16string_view key) {
  for (std::optional<Node> child = FirstChild(block, parent); child; child = NextSibling(block, parent, *child)) {
    if (HasKey(block, *child, key)) return child;
  }
  return std::nullopt;
}

std::vector<std::u16string> PartsOf(std::string_view subBlock) {
  std::vector<std::u16string> parts;
  while (!subBlock.empty()) {
    const size_t slash = subBlock.find('\\');
    const std::string_view part = subBlock.substr(0, slash);
    if (!part.empty()) parts.push_back(SystemToWide(part));
    subBlock = slash == std::string_view::npos ? std::string_view() : subBlock.substr(slash + 1);
  }
  return parts;
}

// Where the converted text of the value starting at block offset `valueBegin` goes.
size_t TextSlot(size_t blockLength, size_t valueBegin) {
  return AlignDword(blockLength) + 2 * valueBegin;
}

}  // namespace

bool IsVersionBlock(std::span<const uint8_t> block) {
  const std::optional<Node> root = ReadNode(block, 0, block.size());
  return root && root->end == block.size() && HasKey(block, *root, u"VS_VERSION_INFO");
}

size_t VersionBufferSize(size_t blockLength) { return TextSlot(blockLength, blockLength) + 1; }

void FillVersionBuffer(std::span<const uint8_t> block, std::span<uint8_t> buffer) {
  assert(IsVersionBlock(block) && buffer.size() == VersionBufferSize(block.size()));
  std::copy(block.begin(), block.end(), buffer.begin());
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(block.size()), buffer.end(), 0);
  const Node root = *ReadNode(block, 0, block.size());
  for (auto info = FirstChild(block, root); info; info = NextSibling(block, root, *info)) {
    if (!HasKey(block, *info, kStringFileInfo)) continue;
    for (auto table = FirstChild(block, *info); table; table = NextSibling(block, *info, *table)) {
      for (auto entry = FirstChild(block, *table); entry; entry = NextSibling(block, *table, *entry)) {
        const std::string text = WideToSystem(TextOf(block, *entry));
        const size_t slot = TextSlot(block.size(), entry->valueBegin);
        assert(slot + text.size() < buffer.size());
        std::memcpy(&buffer[slot], text.data(), text.size());
      }
    }
  }
}

bool QueryVersionBuffer(const uint8_t* buffer, std::string_view subBlock, const void*& value,
                        uint32_t& length) {
  const size_t blockLength = LoadU16(buffer);
  const std::span<const uint8_t> block(buffer, blockLength);
  std::optional<Node> node = ReadNode(block, 0, blockLength);
  const std::vector<std::u16string> parts = PartsOf(subBlock);
  for (const std::u16string& part : parts) {
    if (!node) return false;
    node = ChildWithKey(block, *node, part);
  }
  if (!node) return false;
  if (parts.size() == 3 && SameIgnoringAsciiCase(parts[0], kStringFileInfo)) {
    const char* text = reinterpret_cast<const char*>(buffer + TextSlot(blockLength, node->valueBegin));
    value = text;
    length = static_cast<uint32_t>(std::strlen(text) + 1);
  } else {
    value = buffer + node->valueBegin;
    length = static_cast<uint32_t>(node->valueEnd - node->valueBegin);
  }
  return true;
}

}  // namespace platform::posix
