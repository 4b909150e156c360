// The input filter reads no stream past kXpMaxInputSize, however much the stream would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "xml/base/XpChrFlt.h"

namespace xp {
namespace {

/// `size` bytes of "a" that take no memory, positioned anywhere.
class SparseStream : public rt::TStream {
 public:
  explicit SparseStream(int64_t size) : size_(size) {}
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t got = std::clamp<int64_t>(size_ - position_, 0, count);
    std::memset(buffer, 'a', static_cast<size_t>(got));
    position_ += got;
    return got;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, rt::TSeekOrigin origin) override {
    const int64_t base = origin == rt::TSeekOrigin::soBeginning ? 0 : origin == rt::TSeekOrigin::soEnd ? size_ : position_;
    position_ = base + offset;
    return position_;
  }

 private:
  int64_t size_;
  int64_t position_ = 0;
};

/// Reads a stream of `size` bytes from 100 KiB before the bound; answers the characters read.
int64_t ReadNearTheBound(int64_t size) {
  auto stream = std::make_unique<SparseStream>(size);
  stream->SetPosition(kXpMaxInputSize - 100 * 1024);
  TXpInCharFilter filter(std::move(stream), 8192);
  int64_t count = 0;
  while (filter.ReadNextChar() != kXpEndOfInput) ++count;
  return count;
}

TEST(InCharFilterBounds, ReadsUpToTheBound) { EXPECT_EQ(ReadNearTheBound(kXpMaxInputSize), 100 * 1024); }

TEST(InCharFilterBounds, RefusesToReadPastTheBound) {
  try {
    ReadNearTheBound(kXpMaxInputSize + 1);
    FAIL() << "a stream longer than the bound was read to its end";
  } catch (const EXpFilterError& error) {
    EXPECT_EQ(error.Message(), "Input larger than 256 MiB");
    EXPECT_GT(error.StreamPos(), kXpMaxInputSize);
  }
}

}  // namespace
}  // namespace xp
