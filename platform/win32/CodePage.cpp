// The Windows system code page is the machine's ANSI code page (CP_ACP), converted by the
// system. A character the code page lacks becomes "?", never a look-alike: the system's
// default "best fit" would turn a fullwidth solidus into "/" and so change what a path means.
#include "platform/CodePage.h"

#include <climits>

#include "platform/win32/WindowsSupport.h"

namespace platform {
namespace {

// The conversion functions take int lengths, so longer text goes through in pieces, each
// cut where no character can straddle the cut.
constexpr size_t kLongestPiece = INT_MAX;

// A cut before a byte below 0x30 splits no character: no lead or trail byte of an ANSI code
// page, nor any byte of a UTF-8 sequence, lies below it.
size_t NarrowPieceLength(std::string_view text) {
  if (text.size() <= kLongestPiece) return text.size();
  for (size_t cut = kLongestPiece; cut > kLongestPiece - 0x10000; --cut) {
    if (static_cast<unsigned char>(text[cut]) < 0x30) return cut;
  }
  return kLongestPiece;
}

size_t WidePieceLength(std::u16string_view text) {
  if (text.size() <= kLongestPiece) return text.size();
  const char16_t last = text[kLongestPiece - 1];
  return last >= 0xD800 && last <= 0xDBFF ? kLongestPiece - 1 : kLongestPiece;
}

}  // namespace

std::u16string SystemToWide(std::string_view text) {
  std::u16string out;
  while (!text.empty()) {
    const size_t piece = NarrowPieceLength(text);
    const int length = static_cast<int>(piece);
    const int needed = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(needed));
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, reinterpret_cast<wchar_t*>(out.data() + start), needed);
    text.remove_prefix(piece);
  }
  return out;
}

std::string WideToSystem(std::u16string_view text) {
  // UTF-8, where it is the ANSI code page, holds every character and takes no such flag.
  const DWORD flags = ::GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  std::string out;
  while (!text.empty()) {
    const size_t piece = WidePieceLength(text);
    const int length = static_cast<int>(piece);
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int needed = ::WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, nullptr, nullptr);
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(needed));
    ::WideCharToMultiByte(CP_ACP, flags, wide, length, out.data() + start, needed, nullptr, nullptr);
    text.remove_prefix(piece);
  }
  return out;
}

}  // namespace platform
