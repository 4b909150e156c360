// Streams and components.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "runtime/Component.h"
#include "runtime/Exception.h"
#include "runtime/Stream.h"

namespace rt {
namespace {

TEST(MemoryStream, ReadWriteSeek) {
  TMemoryStream stream;
  stream.WriteBuffer("hello", 5);
  EXPECT_EQ(stream.Size(), 5);
  stream.SetPosition(1);
  char buffer[8] = {};
  // Read answers the count it actually read. Four bytes remain after position 1 of 5, although 8
  // were asked for.
  EXPECT_EQ(stream.Read(buffer, 8), 4);
  EXPECT_STREQ(buffer, "ello");
  // Seek answers the new position: 2 before the end of a 5-byte stream is 3.
  EXPECT_EQ(stream.Seek(-2, TSeekOrigin::soEnd), 3);
  // Only 2 bytes remain and 3 are asked for. Where Read would answer a short count, ReadBuffer
  // raises EStreamError.
  EXPECT_THROW(stream.ReadBuffer(buffer, 3), EStreamError);
}

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and the test's name go into the directory name, so each test's files stay apart
    // from those of other tests.
    dir_ = std::filesystem::temp_directory_path() /
           ("rt-stream-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  // remove_all deletes the directory together with whatever files the test left in it.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string PathOf(const char* name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

TEST_F(FileStreamTest, CreateThenRead) {
  {
    TFileStream out(PathOf("a.bin"), fmCreate);
    out.WriteBuffer("abc", 3);
  }
  TFileStream in(PathOf("a.bin"), fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(in.Size(), 3);
  EXPECT_EQ(in.FileName(), PathOf("a.bin"));
  char buffer[4] = {};
  in.ReadBuffer(buffer, 3);
  EXPECT_STREQ(buffer, "abc");
}

TEST_F(FileStreamTest, MissingFileRaisesWithItsName) {
  try {
    TFileStream in(PathOf("missing.xml"), fmOpenRead);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    // The message must hold the path exactly as given, inside double quotes.
    EXPECT_NE(e.Message().find("Cannot open file \"" + PathOf("missing.xml") + "\". "), std::string::npos);
    EXPECT_STREQ(e.ClassName(), "EFOpenError");
  }
}

class Tracked : public TComponent {
 public:
  Tracked(TComponent* owner, std::vector<std::string>& log, std::string name)
      : TComponent(owner), log_(log) {
    SetName(std::move(name));
  }
  // Each destructor appends its name, so the log records the order in which components were
  // destroyed.
  ~Tracked() override { log_.push_back(Name()); }

 private:
  std::vector<std::string>& log_;
};

TEST(Component, OwnerFreesWhatItOwnsNewestFirst) {
  std::vector<std::string> log;
  {
    Tracked owner(nullptr, log, "owner");
    // The pointer is not kept: the owner, not the test, frees this component.
    new Tracked(&owner, log, "first");
    auto* second = new Tracked(&owner, log, "second");
    new Tracked(second, log, "grandchild");
    auto* freedEarly = new Tracked(&owner, log, "early");
    // Deleting an owned component detaches it from its owner. That leaves 2: first and second,
    // because the grandchild belongs to second.
    delete freedEarly;
    EXPECT_EQ(owner.ComponentCount(), 2);
  }
  // "owner" comes first because Tracked's destructor body runs before the base destructor frees
  // anything. Owned components then go newest first: second, which frees its grandchild, and then
  // first.
  EXPECT_EQ(log, (std::vector<std::string>{"early", "owner", "second", "grandchild", "first"}));
}

}  // namespace
}  // namespace rt
