// The PE reader's version calls over damaged images: cut, patched and bit-flipped copies of a
// well-formed one. What counts as damage is the reader's own judgement, so these run on the
// reader's platform only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/fixtures/version/VersionFixtures.h"
#include "tests/platform/VersionData.h"

namespace platform {
namespace {

using version_fixtures::Fixture;
using version_fixtures::TempDirectory;
using Bytes = std::vector<uint8_t>;

// Prefix for queries into the fixture's 040904E4 string table; the tests append a key name such as
// CompanyName.
constexpr const char* kEnglish = "StringFileInfo\\040904E4\\";

// Reads and writes are little-endian, as PE fields are stored. at() makes an offset past the image
// throw instead of reading stray memory, and the uint32_t cast on the top byte keeps the shift by
// 24 out of signed int.
uint32_t Get32(const Bytes& bytes, size_t at) {
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | uint32_t{bytes.at(at + 3)} << 24;
}
uint16_t Get16(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8); }
void Put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}
void Put16(Bytes& bytes, size_t at, uint16_t value) {
  bytes.at(at) = static_cast<uint8_t>(value);
  bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

// Offset of the UTF-16 text `text` in `bytes`, searching from `from`.
size_t FindText(const Bytes& bytes, std::u16string_view text, size_t from = 0) {
  Bytes pattern;
  for (const char16_t unit : text) pattern.insert(pattern.end(), {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});
  // The pattern is the text's UTF-16 bytes, low byte first, as the resource stores them. On a miss
  // the test fails and the image size is answered.
  const auto found = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), pattern.begin(), pattern.end());
  EXPECT_NE(found, bytes.end()) << "fixture lacks the text to patch";
  return static_cast<size_t>(found - bytes.begin());
}

// Where the structures of the well-formed english64.dll lie, for patching.
struct Layout {
  // All are file offsets, not RVAs. blockEnd is block plus the block's own length word, so it lies
  // just past the version data.
  size_t peHeader, optionalHeader, resourceSection, resourceRoot, typeEntry, languageEntry,
      dataEntry, block, blockEnd;
  size_t englishCompanyName;  ///< the 040904E4 table's CompanyName node
  size_t englishTable;        ///< the 040904E4 table node
};

Layout LayoutOf(const Bytes& image) {
  Layout at{};
  // 0x3C holds the offset of the PE signature. The COFF header follows its four bytes, and the
  // optional header follows the 20-byte COFF header, hence the +24.
  at.peHeader = Get32(image, 0x3C);
  at.optionalHeader = at.peHeader + 24;
  // The optional header's size is the COFF word at +20 and the section count the word at +6. Each
  // section header is 40 bytes.
  const size_t sections = at.optionalHeader + Get16(image, at.peHeader + 20);
  for (size_t i = 0; i < Get16(image, at.peHeader + 6); ++i) {
    // Six bytes take in the NUL, so a section name that merely starts with ".rsrc" does not match.
    if (std::memcmp(&image.at(sections + 40 * i), ".rsrc", 6) == 0) at.resourceSection = sections + 40 * i;
  }
  // In a section header, +12 is the virtual address and +20 the file offset of its raw data. The
  // resource directory is taken to start at that raw data.
  const uint32_t resourceRva = Get32(image, at.resourceSection + 12);
  at.resourceRoot = Get32(image, at.resourceSection + 20);
  // An entry's second dword is an offset from the resource root whose top bit marks a
  // subdirectory. Masking the bit gives the child's offset.
  const auto child = [&](size_t entry) { return at.resourceRoot + (Get32(image, entry + 4) & 0x7FFFFFFF); };
  // The first entry follows the 16-byte directory header. SetUp checks that this entry is type 16,
  // so the patches below land on version structures.
  at.typeEntry = at.resourceRoot + 16;
  // From the type entry the path goes to the name directory, then through its first entry to the
  // language directory, whose first entry is kept.
  at.languageEntry = child(child(at.typeEntry) + 16) + 16;
  at.dataEntry = child(at.languageEntry);
  // The data entry holds the block's RVA. Subtracting the section's RVA and adding its raw offset
  // turns that into a file offset.
  at.block = at.resourceRoot + Get32(image, at.dataEntry) - resourceRva;
  at.blockEnd = at.block + Get16(image, at.block);
  // A node's key is preceded by three 16-bit words (length, value length, type), so the node
  // begins 6 bytes before its key text. CompanyName is searched from the table onward, so the
  // match is that table's own node.
  at.englishTable = FindText(image, u"040904E4") - 6;
  at.englishCompanyName = FindText(image, u"CompanyName", at.englishTable) - 6;
  return at;
}

class DamagedImage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(Fixture("english64.dll"), std::ios::binary);
    good_.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(good_.size(), 1024u);
    layout_ = LayoutOf(good_);
    ASSERT_EQ(Get32(good_, layout_.typeEntry), 16u);  // RT_VERSION
    path_ = (temp_.Path() / "damaged.dll").string();
    // Creates the file because Read opens it in in|out mode, and that mode fails on a missing
    // file.
    std::ofstream(path_).close();
  }

  // Writes `image` to the file and reads it with every call, checking what they answer
  // stays inside the buffer. The file is overwritten and cut to size, never emptied first:
  // emptying it makes some file systems flush it to disk on every write.
  VersionData Read(const Bytes& image) {
    {
      // in|out mode writes over the old contents without truncating. resize_file then drops any
      // tail left by a longer earlier image.
      std::fstream out(path_, std::ios::binary | std::ios::in | std::ios::out);
      out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    std::filesystem::resize_file(path_, image.size());
    VersionData data = ReadVersionData(path_);
    // The answers are thrown away: each query runs only so the damaged bytes reach it, and only
    // memory the answers point at is checked. Besides the root and real paths, an empty path and a
    // doubled-backslash path are tried.
    if (data.size != 0) {
      data.Fixed();
      for (const char* table : {kEnglish, "StringFileInfo\\040904B0\\"}) {
        for (const char* key : {"CompanyName", "FileVersion", "Comments"}) data.String(std::string(table) + key);
      }
      const void* value = nullptr;
      uint32_t length = 0;
      for (const char* subBlock : {"\\VarFileInfo\\Translation", "\\StringFileInfo", "", "\\\\x\\"}) {
        if (VerQueryValueA(data.buffer.data(), subBlock, value, length)) {
          EXPECT_TRUE(data.Contains(value, length)) << subBlock;
        }
      }
    }
    return data;
  }

  TempDirectory temp_;
  std::string path_;
  Bytes good_;
  Layout layout_{};
};

TEST_F(DamagedImage, PatchedStructures) {
  const Layout& at = layout_;
  const size_t block = at.block;
  const uint16_t blockLength = Get16(good_, block);
  // The value text follows its key. Offset +32 is its seventeenth UTF-16 unit, the NUL after the
  // 16 characters of "Wyn Test Company", which the last row overwrites.
  const size_t companyValue = FindText(good_, u"Wyn Test Company");
  struct Case {
    const char* name;
    std::function<void(Bytes&)> patch;
    std::optional<std::string> companyName;  ///< nullopt with no version data, "" when the string is missing
  };
  // Rows that keep the full name show damage the reader tolerates: a count of data directories
  // past the header, a section size of 4 GiB and an odd block length. Rows expecting "" keep the
  // version data but lose the string.
  const Case cases[] = {
      {"intact", [](Bytes&) {}, "Wyn Test Company"},
      {"empty file", [](Bytes& b) { b.clear(); }, std::nullopt},
      {"cut inside the DOS header", [](Bytes& b) { b.resize(0x3E); }, std::nullopt},
      {"no MZ", [](Bytes& b) { b[0] = 'X'; }, std::nullopt},
      {"PE header offset beyond the file", [](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFF0); }, std::nullopt},
      {"PE header offset at the last bytes", [](Bytes& b) { Put32(b, 0x3C, static_cast<uint32_t>(b.size() - 2)); }, std::nullopt},
      {"no PE signature", [&](Bytes& b) { b[at.peHeader] = 'X'; }, std::nullopt},
      {"unknown optional header", [&](Bytes& b) { Put16(b, at.optionalHeader, 0x107); }, std::nullopt},
      {"optional header too short for the resource directory", [&](Bytes& b) { Put16(b, at.peHeader + 20, 128); }, std::nullopt},
      {"two data directories only", [&](Bytes& b) { Put32(b, at.optionalHeader + 108, 2); }, std::nullopt},
      {"data directory count beyond the header", [&](Bytes& b) { Put32(b, at.optionalHeader + 108, 0xFFFFFFFF); }, "Wyn Test Company"},
      {"no resource directory", [&](Bytes& b) { Put32(b, at.optionalHeader + 128, 0); }, std::nullopt},
      {"resource directory in no section", [&](Bytes& b) { Put32(b, at.optionalHeader + 128, 0x7FFFFFF0); }, std::nullopt},
      {"section table beyond the file", [&](Bytes& b) { Put16(b, at.peHeader + 6, 0xFFFF); }, std::nullopt},
      {"resource section data beyond the file", [&](Bytes& b) { Put32(b, at.resourceSection + 20, 0xFFFFFE00); }, std::nullopt},
      {"resource section claims 4 GiB of data", [&](Bytes& b) { Put32(b, at.resourceSection + 16, 0xFFFFFFFF); }, "Wyn Test Company"},
      {"root directory with 65535 entries", [&](Bytes& b) { Put16(b, at.resourceRoot + 14, 0xFFFF); }, std::nullopt},
      {"version type pointing back at the root", [&](Bytes& b) { Put32(b, at.typeEntry + 4, 0x80000000); }, std::nullopt},
      {"version type as data, not a directory", [&](Bytes& b) { Put32(b, at.typeEntry + 4, Get32(b, at.typeEntry + 4) & 0x7FFFFFFF); }, std::nullopt},
      {"language entry nesting a fourth directory", [&](Bytes& b) { Put32(b, at.languageEntry + 4, 0x80000000); }, std::nullopt},
      {"data beyond the file", [&](Bytes& b) { Put32(b, at.dataEntry, 0xFFFFFFF0); }, std::nullopt},
      {"data smaller than the block", [&](Bytes& b) { Put32(b, at.dataEntry + 4, 10); }, std::nullopt},
      {"block length 0", [&](Bytes& b) { Put16(b, block, 0); }, std::nullopt},
      {"block length beyond its section", [&](Bytes& b) { Put16(b, block, 0xFFFF); Put32(b, at.dataEntry + 4, 0xFFFF); }, std::nullopt},
      {"root key is not VS_VERSION_INFO", [&](Bytes& b) { b[block + 6] = 'X'; }, std::nullopt},
      {"root key without its NUL", [&](Bytes& b) { Put16(b, block, 20); }, std::nullopt},
      {"odd block length", [&](Bytes& b) { Put16(b, block, static_cast<uint16_t>(blockLength - 1)); }, "Wyn Test Company"},
      {"table longer than its parent", [&](Bytes& b) { Put16(b, at.englishTable, 0xFFFF); }, ""},
      {"string node of length 0", [&](Bytes& b) { Put16(b, at.englishCompanyName, 0); }, ""},
      {"string value of length 0", [&](Bytes& b) { Put16(b, at.englishCompanyName + 2, 0); }, ""},
      {"string value without its NUL", [&](Bytes& b) { Put16(b, companyValue + 32, 'X'); }, "Wyn Test CompanyX"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Each case starts from a fresh copy of the good image, so patches never add up.
    Bytes image = good_;
    row.patch(image);
    const VersionData data = Read(image);
    // Version data must be present exactly when the row expects a company name, even an empty one.
    EXPECT_EQ(data.size != 0, row.companyName.has_value());
    if (data.size != 0 && row.companyName) {
      // value_or("") lets a missing string match the rows that expect "".
      EXPECT_EQ(data.String(std::string(kEnglish) + "CompanyName").value_or(""), *row.companyName);
    }
  }
}

TEST_F(DamagedImage, CutAtEveryLength) {
  // Every prefix from empty up to one byte short of the file. With blockEnd taken from the
  // headers, the cut one byte before it must lose the version data and the cut at it must keep it.
  for (size_t length = 0; length < good_.size(); ++length) {
    const VersionData data = Read(Bytes(good_.begin(), good_.begin() + static_cast<std::ptrdiff_t>(length)));
    // Everything the reader needs lies before the block's end.
    EXPECT_EQ(data.size != 0, length >= layout_.blockEnd) << "cut at " << length;
  }
}

TEST_F(DamagedImage, EveryByteInverted) {
  // Each byte is inverted in turn, with no expectation on the answer. The test asks only that
  // Read's containment checks hold and that nothing crashes.
  for (size_t at = 0; at < good_.size(); ++at) {
    SCOPED_TRACE(at);
    Bytes image = good_;
    image[at] ^= 0xFF;
    Read(image);
  }
}

}  // namespace
}  // namespace platform
