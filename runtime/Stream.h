// Byte streams: the abstract TStream, an in-memory stream and a file stream.
//
// Read and Write move as many bytes as they can and answer the count; ReadBuffer and
// WriteBuffer raise EStreamError when the count falls short. Positions are 64-bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/File.h"
#include "runtime/Object.h"

namespace rt {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  /// Moves the position; answers the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  virtual int64_t Size();

  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
};

/// A stream over a growable block of memory that it owns.
class TMemoryStream : public TStream {
 public:
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

  const uint8_t* Memory() const { return bytes_.data(); }
  void SetSize(int64_t size);
  void Clear();

 private:
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
};

/// Open modes of TFileStream: one access mode, optionally with a share mode.
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmCreate = 0xFF00;

/// Asks TFileStream for a new temporary file whose name starts with (up to three characters
/// of) `prefix`, made as platform::File::CreateTemp makes it.
struct TNewTempFile {
  std::string prefix;
};

/// A stream over a file named by a Windows path. Opening fails with EFOpenError, creating
/// with EFCreateError; the message names the file and the system's reason.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, uint16_t mode);
  /// A stream on a new temporary file, open for reading and writing; FileName() names it.
  explicit TFileStream(const TNewTempFile& temp);

  int64_t Read(void* buffer, int64_t count) override { return file_.Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override { return file_.Write(buffer, count); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  platform::File file_;
};

}  // namespace rt
