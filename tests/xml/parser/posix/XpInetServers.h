// Real http and ftp servers on 127.0.0.1 for the fetch tests, and a look into the
// temporary directory for the copies that fetches leave.
//
// A server serves a directory of the test's own; it is started in the background from the
// scripts in tests/servers (the ftp server needs Debian's python3-pyftpdlib), picks a free
// port, and stops when the TestServer goes away (or by itself after two minutes).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "runtime/StringList.h"
#include "tests/platform/ScratchDirectory.h"
#include "xml/base/XpBase.h"
#include "xml/parser/XpInet.h"

namespace xp::testing {

/// The path on this machine of a Windows path: drive Z: is the root of the file system.
inline std::string HostPath(const std::string& windowsPath) {
  if (windowsPath.size() < 2 || (windowsPath[0] != 'Z' && windowsPath[0] != 'z') || windowsPath[1] != ':') {
    return windowsPath;
  }
  std::string path = windowsPath.substr(2);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path.empty() ? "/" : path;
}

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

/// Names of the fetches' temporary copies (prefix "VIV") whose content holds `token`. Tests
/// serve content with a token of their own, so copies made by other tests never count.
inline std::vector<std::string> TempCopiesHolding(const std::string& token) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(HostPath(platform::TempDirectory()))) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("VIV", 0) == 0 && ReadHostFile(entry.path().string()).find(token) != std::string::npos) {
      names.push_back(name);
    }
  }
  return names;
}

class TestServer {
 public:
  enum class Kind { kHttp, kHttps, kFtp };

  /// Serves the directory `root` (a Windows path); `control` is an empty directory for the
  /// server's port, stop and log files.
  TestServer(Kind kind, const std::string& root, const std::string& control) : control_(HostPath(control)) {
    const char* sourceDir = std::getenv("XP_SOURCE_DIR");
    EXPECT_NE(sourceDir, nullptr) << "XP_SOURCE_DIR names the source tree; run the tests through ctest";
    if (sourceDir == nullptr) return;
    const std::string script = std::string(sourceDir) + (kind == Kind::kFtp ? "/tests/servers/ftp_server.py"
                                                                              : "/tests/servers/http_server.py");
    const std::string command = "/usr/bin/python3 '" + script + "' --root '" + HostPath(root) + "' --control '" +
                                control_ + "'" + (kind == Kind::kHttps ? " --tls" : "") + " >'" + control_ +
                                "/server.out' 2>&1 &";
    EXPECT_EQ(std::system(command.c_str()), 0);
    for (int wait = 0; wait < 200 && port_ == 0; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const std::string port = ReadHostFile(control_ + "/port");
      if (!port.empty()) port_ = static_cast<uint16_t>(std::stoi(port));
    }
    EXPECT_NE(port_, 0) << "the server did not start: " << ReadHostFile(control_ + "/server.out");
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  ~TestServer() {
    std::ofstream(control_ + "/stop").put('\n');
    // The server looks for the stop file every twentieth of a second.
    for (int wait = 0; port_ != 0 && wait < 100 && !std::filesystem::exists(control_ + "/stopped"); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  /// "127.0.0.1:port", the start of every location on this server.
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  /// "127.0.0.1:port" of a port that the http server keeps listening on but never answers,
  /// so that connecting to it waits until the client gives up.
  std::string UnansweredHost() const { return "127.0.0.1:" + ReadHostFile(control_ + "/unanswered-port"); }

  /// One JSON object per request (http) or command (ftp) seen so far.
  std::string RequestLog() const { return ReadHostFile(control_ + "/requests.log"); }

 private:
  std::string control_;
  uint16_t port_ = 0;
};

/// Reads a fetched copy whole, then closes and deletes it as its owner would.
inline std::string Consume(std::unique_ptr<TXpFileStream> stream) {
  const std::string name = stream->FileName();
  std::string content(static_cast<size_t>(stream->Size()), '\0');
  stream->SetPosition(0);
  stream->ReadBuffer(content.data(), static_cast<int64_t>(content.size()));
  stream.reset();
  EXPECT_TRUE(platform::RemoveFile(name)) << name;
  return content;
}

/// A scratch directory whose folder "www" is served by a server of the kind given.
class ServedDirectoryTest : public platform::ScratchDirectory {
 protected:
  explicit ServedDirectoryTest(TestServer::Kind kind) : kind_(kind) {}

  void SetUp() override {
    ScratchDirectory::SetUp();
    ASSERT_TRUE(platform::CreateDirectories(Path("www")));
    ASSERT_TRUE(platform::CreateDirectories(Path("control")));
    server_ = std::make_unique<TestServer>(kind_, Path("www"), Path("control"));
    // The scratch directory's name is unique among the temporary files.
    token_ = dir_.substr(dir_.find_last_of('\\', dir_.size() - 2) + 1);
    token_.pop_back();
  }

  void TearDown() override {
    server_.reset();
    ScratchDirectory::TearDown();
  }

  /// Puts a file on the server at `path` ("dir/name", "/" delimited).
  void Serve(const std::string& path, const std::string& content) {
    std::string windowsPath = Path("www\\" + path);
    for (char& c : windowsPath) {
      if (c == '/') c = '\\';
    }
    ASSERT_TRUE(platform::CreateDirectories(windowsPath.substr(0, windowsPath.rfind('\\'))));
    WriteFile(windowsPath, content);
  }

  /// The location of `path` on the server, as a fetch takes it.
  std::string Location(const std::string& path) const { return server_->Host() + "/" + path; }

  /// Fetches `location` with the fetch for the server's protocol, into errors_.
  std::unique_ptr<TXpFileStream> Fetch(const std::string& location, const std::string& userName = "anonymous",
                                       const std::string& password = "guest@example.com") {
    const auto fetch = kind_ == TestServer::Kind::kFtp ? &FetchFtp : &FetchHttp;
    return fetch(location, userName, password, errors_);
  }

  /// Fetches `location` and answers what the copy held, deleting it; "(no copy)" when the
  /// fetch made none.
  std::string FetchContent(const std::string& location, const std::string& userName = "anonymous",
                           const std::string& password = "guest@example.com") {
    auto stream = Fetch(location, userName, password);
    return stream ? Consume(std::move(stream)) : "(no copy)";
  }

  std::unique_ptr<TestServer> server_;
  std::string token_;
  rt::TStringList errors_;

 private:
  TestServer::Kind kind_;
};

/// The lines of an error list, for comparing with one expectation.
inline std::vector<std::string> Lines(const rt::TStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

}  // namespace xp::testing
