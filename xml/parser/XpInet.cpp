/*
 * Fetches http and ftp sources into temporary local files, using process-wide state kept in
 * function-local statics: the library loader, the loaded library, the network timeouts and the
 * network-access switch. Each fetch first refuses when network access is off, then loads the
 * library through LoadWinInet, splits the location into host, port and path, opens a session,
 * connects, and lets CopyToTempFile drain the answer. A step that fails adds one error line and
 * answers null, while RaiseFetchFailure throws for network access that is off and for an http
 * status that is not a success. The setters replace the statics, so they affect only fetches that
 * start afterwards.
 */
#include "xml/parser/XpInet.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "runtime/IntConv.h"
#include "runtime/TextCompare.h"
#include "xml/base/XpExcept.h"
#include "xml/parser/XpDirContext.h"

namespace xp {
namespace {

constexpr char kHttpAgent[] = "VIVEdiravi";
constexpr char kFtpAgent[] = "Merrowind VIVEdiravi";
constexpr char kTempPrefix[] = "VIVEdiravi";
constexpr char kAnonymous[] = "anonymous";
constexpr std::string_view kSecurePrefix = "https://";

// Empty by default, in which case LoadWinInet falls back to platform::LoadInternetLibrary.
TXpInternetLoader& Loader() {
  static TXpInternetLoader loader;
  return loader;
}

// Each new session reads this value, so SetNetworkTimeouts never changes a session that is already
// open.
platform::InternetTimeouts& Timeouts() {
  static platform::InternetTimeouts timeouts = kXpNetworkTimeouts;
  return timeouts;
}

bool& NetworkAllowed() {
  static bool allowed = true;
  return allowed;
}

/// Raises the failure of a fetch from `url`, which is the file the failure is in.
[[noreturn]] void RaiseFetchFailure(const std::string& url, const TXpMessage& message) {
  // Line and column are 0 because no document text has been read yet; the URL stands as the file
  // the error is in.
  throw EXpParserError(0, 0, platform::SystemToWide(url), message);
}

void RefuseWhenNetworkIsOff(const std::string& url) {
  if (!NetworkAllowed()) RaiseFetchFailure(url, TXpMessage(XpMsg::NetworkAccessOff, platform::SystemToWide(url)));
}

/// "404 Not Found": the code, and the server's text when it gave one.
std::string StatusText(const platform::HttpStatus& status) {
  // For code 404 with text "Not Found" this gives "404 Not Found"; with no text it gives just
  // "404".
  return std::to_string(status.code) + (status.text.empty() ? "" : " " + status.text);
}

/// The library LoadWinInet has loaded, null until it has.
platform::InternetLibrary*& LoadedLibrary() {
  // Stays null after a failed load, so the next LoadWinInet tries again; SetInternetLoader sets it
  // back to null.
  static platform::InternetLibrary* library = nullptr;
  return library;
}

/// A host as written before the path: "name" or "name:port"; an unreadable port stays part
/// of the name, which then cannot be connected to.
struct HostAndPort {
  std::string name;
  uint16_t port = 0;
};

// For "host:8080" this gives {"host", 8080}, and for "[::1]:443" it gives {"[::1]", 443}. A bare
// "::1" stays whole because its first colon is not its last one. Port 0 means no port was written.
HostAndPort SplitHostPort(const std::string& host) {
  const size_t colon = host.rfind(':');
  // An IPv6 address holds colons of its own and is written in brackets when a port follows.
  if (colon == std::string::npos || (host[0] == '[' ? host[colon - 1] != ']' : host.find(':') != colon)) {
    return {host, 0};
  }
  const std::string digits = host.substr(colon + 1);
  int port = 0;
  // The limit of five digits keeps TryStrToInt from overflowing before the range check; "99999"
  // passes this check but then fails the 0xFFFF bound.
  const bool allDigits = !digits.empty() && digits.size() <= 5 &&
                         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!allDigits || !rt::TryStrToInt(digits, port) || port < 1 || port > 0xFFFF) return {host, 0};
  return {host.substr(0, colon), static_cast<uint16_t>(port)};
}

/// Copies everything `data` delivers into a new temporary file, chunk by chunk as it becomes
/// available. A transfer that fails before its end adds its line and leaves no copy.
std::unique_ptr<TXpFileStream> CopyToTempFile(platform::InternetData& data, rt::TStringList& errorLines) {
  // Ends normally when the library reports 0 bytes available or reads 0 bytes; that returns the
  // stream positioned after its last write.
  auto stream = std::make_unique<TXpFileStream>(rt::TNewTempFile{kTempPrefix});
  try {
    std::vector<char> chunk;
    for (;;) {
      uint32_t available = 0;
      uint32_t read = 0;
      // A failed query or read breaks out to the broken-transfer path below, which discards the
      // partial copy.
      if (!data.QueryDataAvailable(available)) break;
      if (available == 0) return stream;
      chunk.resize(available);
      if (!data.ReadFile(chunk.data(), available, read)) break;
      if (read == 0) return stream;
      stream->WriteBuffer(chunk.data(), read);
    }
  } catch (...) {
    DiscardCopy(std::move(stream));
    throw;
  }
  errorLines.Add(XpMessageA(XpMsg::TransferBrokenOff));
  DiscardCopy(std::move(stream));
  return nullptr;
}

/// Opens a session of the loaded library, adding the error line when none opens.
std::unique_ptr<platform::InternetSession> OpenSession(const char* agent, rt::TStringList& errorLines) {
  // LoadedLibrary must be non-null here, so callers run LoadWinInet first.
  auto session = LoadedLibrary()->Open(agent, Timeouts());
  if (!session) errorLines.Add(XpMessageA(XpMsg::CannotOpenInternet));
  return session;
}

}  // namespace

void SetNetworkTimeouts(const platform::InternetTimeouts& timeouts) { Timeouts() = timeouts; }

void SetNetworkAccess(bool allowed) { NetworkAllowed() = allowed; }

void SetInternetLoader(TXpInternetLoader loader) {
  Loader() = std::move(loader);
  LoadedLibrary() = nullptr;
}

bool LoadWinInet(rt::TStringList& errorLines) {
  platform::InternetLibrary*& library = LoadedLibrary();
  // Caches the first library that loads; later calls return it without calling the loader again.
  if (library == nullptr) library = Loader() ? Loader()() : platform::LoadInternetLibrary();
  if (library == nullptr) errorLines.Add(XpMessageA(XpMsg::CannotOpenWinInet));
  return library != nullptr;
}

// `copy` must not be null. The file name is read first, and the stream is closed before RemoveFile
// so the file is no longer held open when it is removed.
void DiscardCopy(std::unique_ptr<TXpFileStream> copy) {
  const std::string name = copy->FileName();
  copy.reset();
  platform::RemoveFile(name);
}

std::unique_ptr<TXpFileStream> FetchHttp(const std::string& sourceLocation, const std::string& userName,
                                         const std::string& password, rt::TStringList& errorLines) {
  const std::string url = XpSourceName(dkHttp, sourceLocation);
  RefuseWhenNetworkIsOff(url);
  if (!LoadWinInet(errorLines)) return nullptr;
  const bool secure = rt::StartsWithText(sourceLocation, kSecurePrefix);
  const std::string location = secure ? sourceLocation.substr(kSecurePrefix.size()) : sourceLocation;
  const size_t slash = location.find('/');
  const std::string host = slash == std::string::npos ? location : location.substr(0, slash);
  const std::string path = slash == std::string::npos ? location : location.substr(slash + 1);

  auto session = OpenSession(kHttpAgent, errorLines);
  if (!session) return nullptr;
  std::optional<platform::InternetCredentials> credentials;
  // Otherwise the connection is made without credentials.
  if (userName != kAnonymous && !password.empty()) credentials = platform::InternetCredentials{userName, password};
  const HostAndPort server = SplitHostPort(host);
  // On each early return below, the session and connection are released as their owning pointers
  // go out of scope.
  auto connection = session->Connect(server.name, server.port,
                                     secure ? platform::InternetService::kHttps : platform::InternetService::kHttp,
                                     credentials);
  if (!connection) {
    errorLines.Add(XpMessageA(XpMsg::CannotConnect));
    return nullptr;
  }
  auto request = connection->OpenRequest(path);
  if (!request) {
    errorLines.Add(XpMessageA(XpMsg::CannotOpenHttpRequest));
    return nullptr;
  }
  if (!request->SendRequest()) {
    errorLines.Add(XpMessageA(XpMsg::CannotSendHttpRequest));
    return nullptr;
  }
  // Whatever page comes with a failure, it is not the document.
  const platform::HttpStatus status = request->Status();
  if (status.code < 200 || status.code > 299) {
    RaiseFetchFailure(url, TXpMessage::Formatted(XpMsg::HttpDataNotAvailable, {url, StatusText(status)}));
  }
  return CopyToTempFile(*request, errorLines);
}

std::unique_ptr<TXpFileStream> FetchFtp(const std::string& sourceLocation, const std::string& userName,
                                        const std::string& password, rt::TStringList& errorLines) {
  // Checks network access before the library is loaded, so nothing is sent while access is off.
  RefuseWhenNetworkIsOff(XpSourceName(dkFtp, sourceLocation));
  if (!LoadWinInet(errorLines)) return nullptr;
  const size_t slash = sourceLocation.find('/');
  // A location with no "/" names no file.
  if (slash == std::string::npos) {
    errorLines.Add(XpMessageA(XpMsg::InvalidFtpLocation));
    return nullptr;
  }
  const std::string host = sourceLocation.substr(0, slash);
  std::string fileName = sourceLocation.substr(slash + 1);
  // "pub/xml/a.dtd" is the file a.dtd in the directory "/pub/xml".
  std::string directory;
  const size_t lastSlash = fileName.rfind('/');
  if (lastSlash != std::string::npos) {
    directory = fileName.substr(0, lastSlash);
    // For "host//a.dtd" the file name is "/a.dtd", so the directory before its slash is empty and
    // becomes "/". For "host/a.dtd" no directory is set and the login directory is used.
    if (directory.empty() || directory[0] != '/') directory.insert(0, "/");
    fileName.erase(0, lastSlash + 1);
  }

  auto session = OpenSession(kFtpAgent, errorLines);
  if (!session) return nullptr;
  const HostAndPort server = SplitHostPort(host);
  auto connection = session->Connect(server.name, server.port, platform::InternetService::kFtp,
                                     platform::InternetCredentials{userName, password});
  if (!connection) {
    errorLines.Add(XpMessageA(XpMsg::CannotConnect));
    return nullptr;
  }
  // A failure here only adds an error line; the file is then looked for in the login directory.
  if (!directory.empty() && !connection->FtpSetCurrentDirectory(directory)) {
    errorLines.Add(XpMessageA(XpMsg::InvalidFtpDirectory));
  }
  auto file = connection->FtpOpenFile(fileName, true);
  if (!file) {
    errorLines.Add(XpMessageA(XpMsg::CannotOpenFtpFile));
    return nullptr;
  }
  return CopyToTempFile(*file, errorLines);
}

}  // namespace xp
