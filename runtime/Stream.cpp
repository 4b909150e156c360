/*
 * Builds TStream's size, position and checked-buffer helpers on the Read, Write and Seek that each
 * stream supplies. Size and Position are found by seeking, so a subclass needs only those three.
 * The memory stream keeps its bytes in a vector and lets the position run past the end: reads
 * there answer 0, and a write fills the gap. The file stream maps open modes and seek origins onto
 * platform::File and turns open failures into messages naming the file.
 */
#include "runtime/Stream.h"

#include <algorithm>
#include <cstring>

#include "runtime/Exception.h"
#include "runtime/Format.h"

namespace rt {

int64_t TStream::Size() {
  const int64_t position = Position();
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  // Restores the caller's position, which the seek to the end moved.
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  // A zero count is never passed on, so an empty request succeeds even at the end of a stream.
  if (count != 0 && Read(buffer, count) != count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EStreamError("Stream write error");
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  const int64_t available = std::max<int64_t>(0, Size() - position_);
  // A negative count reads nothing. Asking for 10 bytes with 4 left takes 4.
  const int64_t taken = std::clamp<int64_t>(count, 0, available);
  if (taken > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(taken));
  position_ += taken;
  return taken;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // Growing to position plus count zero-fills any gap left by seeking past the end.
  if (position_ + count > Size()) bytes_.resize(static_cast<size_t>(position_ + count));
  std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                       : origin == TSeekOrigin::soCurrent ? position_
                                                          : Size();
  // A position below zero becomes 0 rather than failing. A position past the end is allowed.
  position_ = std::max<int64_t>(0, base + offset);
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  bytes_.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
  // Shrinking pulls the position back to the new end.
  position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
  bytes_.clear();
  position_ = 0;
}

namespace {

platform::FileAccess AccessFor(uint16_t mode) {
  if (mode == fmCreate) return platform::FileAccess::kCreate;
  // fmCreate is tested first because its low two bits are zero. After that, only those two bits
  // choose access, so a share flag such as fmShareDenyWrite changes nothing here.
  if ((mode & 0x0003) == fmOpenReadWrite) return platform::FileAccess::kReadWrite;
  return platform::FileAccess::kReadDenyWriters;
}

EFCreateError CreateError(const std::string& fileName, const std::error_code& error) {
  return EFCreateError(Format("Cannot create file \"%s\". %s", {fileName, platform::DescribeError(error)}));
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : fileName_(fileName) {
  std::error_code error;
  file_ = platform::File::Open(fileName, AccessFor(mode), error);
  if (!file_.IsOpen()) {
    if (mode == fmCreate) throw CreateError(fileName, error);
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {fileName, platform::DescribeError(error)}));
  }
}

TFileStream::TFileStream(const TNewTempFile& temp) {
  std::error_code error;
  file_ = platform::File::CreateTemp(temp.prefix, fileName_, error);
  if (!file_.IsOpen()) throw CreateError(fileName_, error);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const platform::SeekFrom from = origin == TSeekOrigin::soBeginning ? platform::SeekFrom::kBeginning
                                  : origin == TSeekOrigin::soCurrent ? platform::SeekFrom::kCurrent
                                                                     : platform::SeekFrom::kEnd;
  return file_.Seek(offset, from);
}

}  // namespace rt
