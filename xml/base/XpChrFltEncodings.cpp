// The encodings a filter reads: their names as encoding declarations write them, and the
// tables of the single-byte ones.
#include <algorithm>
#include <array>

#include "runtime/TextCompare.h"
#include "xml/base/XpChrFlt.h"
#include "xml/base/XpConvert.h"

namespace xp {
namespace {

struct EncodingName {
  std::string_view name;
  uint8_t format;
};

// The registered names and aliases that an encoding declaration can write (EncName [81] has
// no ":"), and the names in common use beside them.
constexpr EncodingName kEncodingNames[] = {
    {"UTF-8", ffUTF8},
    {"UTF8", ffUTF8},
    {"UTF-16", ffUTF16LE},
    {"UTF-16LE", ffUTF16LE},
    {"UTF-16BE", ffUTF16BE},
    {"ISO-8859-1", ffISO88591},
    {"ISO_8859-1", ffISO88591},
    {"ISO8859-1", ffISO88591},
    {"latin1", ffISO88591},
    {"l1", ffISO88591},
    {"IBM819", ffISO88591},
    {"CP819", ffISO88591},
    {"csISOLatin1", ffISO88591},
    {"iso-ir-100", ffISO88591},
    {"US-ASCII", ffUSASCII},
    {"ASCII", ffUSASCII},
    {"ANSI_X3.4-1968", ffUSASCII},
    {"ANSI_X3.4-1986", ffUSASCII},
    {"ISO646-US", ffUSASCII},
    {"us", ffUSASCII},
    {"IBM367", ffUSASCII},
    {"cp367", ffUSASCII},
    {"csASCII", ffUSASCII},
    {"iso-ir-6", ffUSASCII},
    {"windows-1252", ffWindows1252},
    {"cp1252", ffWindows1252},
    {"cswindows1252", ffWindows1252},
};

using UpperHalf = std::array<int32_t, 128>;

// windows-1252 puts printable characters where ISO-8859-1 has the C1 controls 80-9F. Five of
// those bytes it leaves undefined; they are refused rather than read as controls, since a text
// that holds one was not written in this encoding.
constexpr std::array<int32_t, 32> kWindows1252From80 = {
    0x20AC, kXpUndefinedByte, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kXpUndefinedByte, 0x017D, kXpUndefinedByte,  // 88-8F
    kXpUndefinedByte, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kXpUndefinedByte, 0x017E, 0x0178,  // 98-9F
};

constexpr UpperHalf MakeLatin1() {
  UpperHalf table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = Latin1ToCodePoint(static_cast<uint8_t>(0x80 + i));
  return table;
}

constexpr UpperHalf MakeWindows1252() {
  UpperHalf table = MakeLatin1();
  std::copy(kWindows1252From80.begin(), kWindows1252From80.end(), table.begin());
  return table;
}

constexpr UpperHalf MakeAscii() {
  UpperHalf table{};
  table.fill(kXpUndefinedByte);
  return table;
}

constexpr UpperHalf kLatin1 = MakeLatin1();
constexpr UpperHalf kAscii = MakeAscii();
constexpr UpperHalf kWindows1252 = MakeWindows1252();

}  // namespace

std::optional<uint8_t> XpFormatOfEncodingName(std::string_view name) {
  for (const EncodingName& known : kEncodingNames) {
    if (rt::SameText(name, known.name)) return known.format;
  }
  return std::nullopt;
}

std::string_view XpFormatName(uint8_t format) {
  switch (format) {
    case ffUTF8: return "UTF-8";
    case ffUTF16LE: return "UTF-16LE";
    case ffUTF16BE: return "UTF-16BE";
    case ffISO88591: return "ISO-8859-1";
    case ffUSASCII: return "US-ASCII";
    case ffWindows1252: return "windows-1252";
    default: return "";
  }
}

const int32_t* XpUpperHalfTable(uint8_t format) {
  switch (format) {
    case ffISO88591: return kLatin1.data();
    case ffUSASCII: return kAscii.data();
    case ffWindows1252: return kWindows1252.data();
    default: return nullptr;
  }
}

}  // namespace xp
