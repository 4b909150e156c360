// A replace killed at any moment loses nothing: the copy of a large file over an older one and
// the rewrite of a large registry file run in child processes that are killed with SIGKILL
// at random moments. Afterwards the target holds its old or its new content whole. Where the
// file system makes files without a name, a kill leaves no temporary file behind (but for one
// that lands in the moment between naming it and renaming it); elsewhere every temporary file
// left is one that the next replace in that directory removes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Registry.h"
#include "platform/ShellFileOperation.h"
#include "platform/posix/DirectoryListing.h"
#include "platform/posix/ReplaceTempFile.h"
#include "tests/platform/posix/WinePrefix.h"

namespace platform::posix {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// The temporary files of `directory`.
std::vector<std::string> TempFiles(const std::string& directory) {
  std::vector<std::string> found;
  for (const std::string& name : ListDirectory(directory).value_or(std::vector<std::string>{})) {
    if (IsReplaceTempName(name)) found.push_back(directory + "/" + name);
  }
  return found;
}

/// True when files can be made without a name in `directory`.
bool MakesUnnamedFiles(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

bool IsLocked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (fd >= 0) ::close(fd);
  return locked;
}

class ReplaceKill : public WinePrefixTest {
 protected:
  /// Runs `replace` in a child process; answers its exit status, or -1 when it was killed
  /// after `delay`.
  static int RunChild(const std::function<bool()>& replace, std::chrono::microseconds delay, bool kill) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(replace() ? 0 : 1);
    if (kill) {
      std::this_thread::sleep_for(delay);
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// Runs `replace` once to the end to learn the new content of `target` and how long a
  /// replace takes; then, from the old content each time, kills it at random moments.
  void KillAtRandomMoments(const std::string& target, const std::function<bool()>& replace) {
    const std::string old = ReadAll(target);
    const auto start = Clock::now();
    ASSERT_EQ(RunChild(replace, {}, false), 0);
    const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    const std::string fresh = ReadAll(target);
    ASSERT_NE(fresh, old);

    std::mt19937 random(20261212);
    int keptOld = 0;
    int tookNew = 0;
    // The first run's time is only a guess at the next ones' under a changing load: a kill
    // that came after the replace was done bounds the later ones, so they aim earlier.
    std::chrono::microseconds latest = duration;
    for (int round = 0; round < 16; ++round) {
      WriteAll(target, old);
      const std::chrono::microseconds delay(random() % (latest.count() + 1));
      RunChild(replace, delay, true);
      const std::string now = ReadAll(target);
      ASSERT_TRUE(now == old || now == fresh) << "round " << round << ": " << now.size() << " bytes";
      if (now == old) {
        ++keptOld;
      } else {
        ++tookNew;
        latest = delay;
      }
    }
    EXPECT_GT(keptOld, 0) << "no kill landed before the replace was done";
    RecordProperty("took new", tookNew);

    const std::string directory = fs::path(target).parent_path();
    const std::vector<std::string> left = TempFiles(directory);
    if (MakesUnnamedFiles(directory)) {
      EXPECT_LE(left.size(), 1u) << "kills left temporary files";
    }
    for (const std::string& temp : left) EXPECT_FALSE(IsLocked(temp)) << temp;
    RemoveAbandonedReplaceTempFiles(directory, 0);  // as the next replace a minute later does
    EXPECT_TRUE(TempFiles(directory).empty());
  }
};

TEST_F(ReplaceKill, CopyOverAnOlderFile) {
  std::string content(8 << 20, '\0');
  for (size_t i = 0; i < content.size(); i += 4096) content[i] = static_cast<char>('a' + i / 4096 % 26);
  MakeFile("drive_c/source/big.bin", content);
  MakeFile("drive_c/target/big.bin", "the old content");
  KillAtRandomMoments(prefix_ + "/drive_c/target/big.bin", [] {
    return !ShellFileOperation(ShellFunction::kCopy, "C:\\source\\big.bin", "C:\\target", kShellNoConfirmation)
                .Failed();
  });
}

TEST_F(ReplaceKill, RegistryRewrite) {
  std::string hive = "WINE REGISTRY Version 2\n\n[Software\\\\Vendor] 1700000000\n\n";
  for (int i = 0; i < 2000; ++i) {
    hive += "[Software\\\\Vendor\\\\Key" + std::to_string(i) + "] 1700000000\n\"Value\"=\"" + std::string(200, 'v') +
            "\"\n\n";
  }
  MakeFile("system.reg", hive);
  KillAtRandomMoments(prefix_ + "/system.reg", [] {
    return registry::DeleteKey(registry::kLocalMachine, "Software\\Vendor\\Key1999") == registry::kSuccess;
  });
}

TEST_F(ReplaceKill, TheNextReplaceRemovesOnlyAbandonedTempFilesOfItsOwnName) {
  const std::string directory = prefix_ + "/drive_c/target";
  MakeFile("drive_c/target/.xmlinstaller-Ab3dE9");  // as a killed process leaves it
  const std::vector<std::string> others = {".xmlinstaller-Ab3dE", ".xmlinstaller-Ab3dE9x", ".xmlinstaller-Ab3d.9",
                                           ".xmlinstaller-notes.txt", "xmlinstaller-Ab3dE9"};
  for (const std::string& name : others) MakeFile("drive_c/target/" + name);
  MakeFile("drive_c/target/.xmlinstaller-HeLd42");
  const int held = ::open((directory + "/.xmlinstaller-HeLd42").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a replace at work in another process

  {
    const ReplaceTempFile next(directory);  // too soon: a fresh file may belong to a replace
    ASSERT_TRUE(next.IsOpen());
    EXPECT_TRUE(fs::exists(directory + "/.xmlinstaller-Ab3dE9"));
  }
  RemoveAbandonedReplaceTempFiles(directory, 0);  // as a replace a minute later does
  EXPECT_FALSE(fs::exists(directory + "/.xmlinstaller-Ab3dE9"));
  EXPECT_TRUE(fs::exists(directory + "/.xmlinstaller-HeLd42"));
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(directory + "/" + name)) << name;
  ::close(held);
}

TEST_F(ReplaceKill, ATempFileNotPutInPlaceIsGone) {
  const std::string directory = prefix_ + "/drive_c";
  MakeFile("drive_c/target.txt", "old");
  {
    ReplaceTempFile abandoned(directory);
    ASSERT_TRUE(abandoned.IsOpen());
    ASSERT_EQ(::write(abandoned.Fd(), "new", 3), 3);
  }
  ReplaceTempFile temp(directory);
  ASSERT_TRUE(temp.IsOpen());
  ASSERT_EQ(::write(temp.Fd(), "new", 3), 3);
  ASSERT_TRUE(temp.Replace(directory + "/target.txt"));
  EXPECT_EQ(ReadAll(directory + "/target.txt"), "new");
  EXPECT_TRUE(TempFiles(directory).empty());
}

TEST_F(ReplaceKill, ANewFileTakesItsNameAndReplacesOneThatCameMeanwhile) {
  const std::string directory = prefix_ + "/drive_c";
  const auto put = [&](const std::string& name, const std::string& content) {
    ReplaceTempFile temp(directory);
    EXPECT_TRUE(temp.IsOpen());
    EXPECT_EQ(::write(temp.Fd(), content.data(), content.size()), static_cast<ssize_t>(content.size()));
    if (name == "late.txt") MakeFile("drive_c/late.txt", "made by another process in the meantime");
    return temp.Create(directory + "/" + name);
  };
  ASSERT_TRUE(put("fresh.txt", "fresh"));
  ASSERT_TRUE(put("late.txt", "mine"));
  EXPECT_EQ(ReadAll(directory + "/fresh.txt"), "fresh");
  EXPECT_EQ(ReadAll(directory + "/late.txt"), "mine");
  EXPECT_TRUE(TempFiles(directory).empty());
}

}  // namespace
}  // namespace platform::posix
