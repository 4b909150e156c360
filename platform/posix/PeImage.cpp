#include "platform/posix/PeImage.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/File.h"
#include "platform/posix/LittleEndian.h"
#include "platform/posix/VersionResource.h"

namespace platform::posix {
namespace {

constexpr uint64_t kMaxPieceSize = uint64_t{4} << 20;

constexpr uint16_t kDosSignature = 0x5A4D;     // "MZ"
constexpr size_t kDosHeaderSize = 64;
constexpr size_t kPeOffsetField = 0x3C;        // e_lfanew
constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr size_t kPeHeaderSize = 24;           // signature and COFF file header
constexpr size_t kSectionCountField = 6;
constexpr size_t kOptionalHeaderSizeField = 20;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kPe32DataDirectories = 96;
constexpr size_t kPe32PlusDataDirectories = 112;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr size_t kSectionHeaderSize = 40;

constexpr size_t kResourceDirectoryHeaderSize = 16;
constexpr size_t kResourceEntrySize = 8;
constexpr size_t kResourceDataEntrySize = 16;
constexpr uint32_t kSubdirectoryFlag = 0x80000000;
constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kVersionInfoId = 1;  // VS_VERSION_INFO

// Thrown at the first inconsistency; ReadVersionResource answers "no version resource" for it.
struct Malformed {};

// Bytes read from the file, with reads that refuse to leave them.
class Piece {
 public:
  explicit Piece(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  uint16_t U16(size_t offset) const { return LoadU16(At(offset, 2)); }
  uint32_t U32(size_t offset) const { return LoadU32(At(offset, 4)); }
  std::vector<uint8_t> Release() && { return std::move(bytes_); }

 private:
  const uint8_t* At(size_t offset, size_t count) const {
    if (offset > bytes_.size() || bytes_.size() - offset < count) throw Malformed{};
    return &bytes_[offset];
  }

  std::vector<uint8_t> bytes_;
};

// The open file, read a piece at a time.
class ImageFile {
 public:
  explicit ImageFile(const std::string& path) {
    std::error_code error;
    file_ = File::Open(path, FileAccess::kReadDenyWriters, error);
    size_ = file_.Seek(0, SeekFrom::kEnd);
    if (error || size_ < 0) throw Malformed{};
  }

  Piece Read(uint64_t offset, uint64_t count) {
    const uint64_t size = static_cast<uint64_t>(size_);
    if (count > kMaxPieceSize || offset > size || size - offset < count) throw Malformed{};
    std::vector<uint8_t> bytes(count);
    if (file_.Seek(static_cast<int64_t>(offset), SeekFrom::kBeginning) != static_cast<int64_t>(offset))
      throw Malformed{};
    for (uint64_t done = 0; done < count;) {
      const int64_t got = file_.Read(bytes.data() + done, static_cast<int64_t>(count - done));
      if (got <= 0) throw Malformed{};  // the file shrank under us
      done += static_cast<uint64_t>(got);
    }
    return Piece(std::move(bytes));
  }

 private:
  File file_;
  int64_t size_ = -1;
};

struct Section {
  uint32_t virtualAddress;
  uint32_t virtualSize;
  uint32_t rawSize;
  uint32_t rawOffset;
};

// A PE image as far as resources go: its sections and where its resource directory lies.
class Image {
 public:
  explicit Image(const std::string& path) : file_(path) {
    const Piece dosHeader = file_.Read(0, kDosHeaderSize);
    if (dosHeader.U16(0) != kDosSignature) throw Malformed{};
    const uint32_t peOffset = dosHeader.U32(kPeOffsetField);
    const Piece peHeader = file_.Read(peOffset, kPeHeaderSize);
    if (peHeader.U32(0) != kPeSignature) throw Malformed{};
    const uint16_t sectionCount = peHeader.U16(kSectionCountField);
    const uint16_t optionalSize = peHeader.U16(kOptionalHeaderSizeField);
    const uint64_t optionalOffset = uint64_t{peOffset} + kPeHeaderSize;
    ReadOptionalHeader(file_.Read(optionalOffset, optionalSize));
    ReadSections(file_.Read(optionalOffset + optionalSize, sectionCount * kSectionHeaderSize),
                 sectionCount);
  }

  // The version resource: resource 1 of type RT_VERSION, in the first language listed.
  // The walk goes exactly three directories deep, so a directory that points back at itself
  // or at an ancestor ends in an entry of the wrong kind instead of looping.
  std::vector<uint8_t> VersionResource() {
    const uint32_t names = SubdirectoryOf(EntryOf(0, kRtVersion));
    const uint32_t languages = SubdirectoryOf(EntryOf(names, kVersionInfoId));
    const uint32_t dataEntry = EntryOf(languages, std::nullopt);
    if (dataEntry & kSubdirectoryFlag) throw Malformed{};
    const Piece data = ReadResourceDirectory(dataEntry, kResourceDataEntrySize);
    const uint32_t blockRva = data.U32(0);
    const uint32_t blockSize = data.U32(4);
    const uint16_t blockLength = ReadAt(blockRva, 2).U16(0);
    if (blockLength > blockSize) throw Malformed{};
    std::vector<uint8_t> block = ReadAt(blockRva, blockLength).Release();
    if (!IsVersionBlock(block)) throw Malformed{};
    return block;
  }

 private:
  void ReadOptionalHeader(const Piece& header) {
    const uint16_t magic = header.U16(0);
    if (magic != kPe32Magic && magic != kPe32PlusMagic) throw Malformed{};
    const size_t directories = magic == kPe32Magic ? kPe32DataDirectories : kPe32PlusDataDirectories;
    const uint32_t directoryCount = header.U32(directories - 4);  // NumberOfRvaAndSizes
    if (directoryCount <= kResourceDirectoryIndex) throw Malformed{};
    resourceRva_ = header.U32(directories + 8 * kResourceDirectoryIndex);
    if (resourceRva_ == 0) throw Malformed{};
  }

  void ReadSections(const Piece& table, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const size_t at = i * kSectionHeaderSize;
      sections_.push_back({table.U32(at + 12), table.U32(at + 8), table.U32(at + 16), table.U32(at + 20)});
    }
  }

  // Reads `count` bytes at `rva`; they must lie in one section's data in the file.
  Piece ReadAt(uint64_t rva, uint32_t count) {
    for (const Section& section : sections_) {
      if (rva < section.virtualAddress) continue;
      const uint64_t delta = rva - section.virtualAddress;
      if (delta >= std::max(section.virtualSize, section.rawSize)) continue;
      if (delta > section.rawSize || section.rawSize - delta < count) throw Malformed{};
      return file_.Read(section.rawOffset + delta, count);
    }
    throw Malformed{};
  }

  Piece ReadResourceDirectory(uint64_t offset, uint64_t count) {
    if (count > kMaxPieceSize) throw Malformed{};
    return ReadAt(resourceRva_ + offset, static_cast<uint32_t>(count));
  }

  // The OffsetToData field of the entry with the numeric `id` in the resource directory at
  // `directory`, or of its first entry when there is no `id`.
  uint32_t EntryOf(uint64_t directory, std::optional<uint32_t> id) {
    const Piece header = ReadResourceDirectory(directory, kResourceDirectoryHeaderSize);
    const size_t namedCount = header.U16(12);
    const size_t count = namedCount + header.U16(14);
    const Piece entries = ReadResourceDirectory(directory + kResourceDirectoryHeaderSize,
                                                count * kResourceEntrySize);
    for (size_t i = id ? namedCount : 0; i < count; ++i) {  // numeric ids follow the names
      if (!id || entries.U32(i * kResourceEntrySize) == *id)
        return entries.U32(i * kResourceEntrySize + 4);
    }
    throw Malformed{};
  }

  static uint32_t SubdirectoryOf(uint32_t entry) {
    if (!(entry & kSubdirectoryFlag)) throw Malformed{};
    return entry & ~kSubdirectoryFlag;
  }

  ImageFile file_;
  uint32_t resourceRva_ = 0;
  std::vector<Section> sections_;
};

}  // namespace

std::vector<uint8_t> ReadVersionResource(const std::string& path) {
  try {
    return Image(path).VersionResource();
  } catch (const Malformed&) {
    return {};
  }
}

}  // namespace platform::posix
