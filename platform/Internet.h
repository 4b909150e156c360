// The internet library: http and ftp retrievals in the steps of a handle-based client.
//
// A library opens sessions, a session connects to one host, a connection opens an http
// request or an ftp file, and the data of either is read in the chunks the library has at
// hand. Each step answers null or false when it fails, so the caller can say which step it
// was; nothing here throws except std::bad_alloc. Every object closes what it holds when it
// goes away; close them in the reverse order of opening (data, connection, session).
// Host names, paths and credentials are 8-bit text in the system code page.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class InternetService {
  kFtp,
  kHttp,
  kHttps,  ///< http over TLS; the server's certificate must be trusted
};

/// User name and password for a connection; without them none are offered.
struct InternetCredentials {
  std::string userName;
  std::string password;
};

/// How long a session waits for the network before the step that waits fails.
struct InternetTimeouts {
  std::chrono::seconds connect;  ///< for a connection to a server to be made
  std::chrono::seconds stall;    ///< for a server to go on answering, from one byte to the next
};

/// The status line of an http answer: its code and the server's text after it.
struct HttpStatus {
  int code = 0;
  std::string text;
};

/// Bytes arriving from an http request or an ftp file.
class InternetData {
 public:
  virtual ~InternetData() = default;

  /// Waits until data arrives or the transfer ends; `count` is then the number of bytes that
  /// ReadFile can deliver at once, 0 at the end. False when the transfer failed, also when it
  /// broke off before its end.
  virtual bool QueryDataAvailable(uint32_t& count) = 0;
  /// Copies up to `count` bytes into `buffer`; `read` says how many. False on failure.
  virtual bool ReadFile(void* buffer, uint32_t count, uint32_t& read) = 0;
};

class HttpRequest : public InternetData {
 public:
  /// Sends the request and waits for the answer to begin, following redirections. The status
  /// of the answer is not judged here: an error page is data like any other. False when no
  /// answer came.
  virtual bool SendRequest() = 0;
  /// The status of the answer, once SendRequest succeeded; code 0 when there was none.
  virtual HttpStatus Status() = 0;
};

class InternetConnection {
 public:
  virtual ~InternetConnection() = default;

  /// An HTTP/1.0 GET of `path` (relative to the host's root, no leading "/"). The answer
  /// always comes from the server and is never kept in a cache. Null when the request cannot
  /// be made, e.g. for a path that no request line can carry.
  virtual std::unique_ptr<HttpRequest> OpenRequest(const std::string& path) = 0;

  /// Changes the ftp working directory; false when the server refuses.
  virtual bool FtpSetCurrentDirectory(const std::string& directory) = 0;
  /// Starts reading the ftp file `name` from the working directory, in ASCII mode when
  /// `ascii` is set, never from a cache. Null when the server refuses the file.
  virtual std::unique_ptr<InternetData> FtpOpenFile(const std::string& name, bool ascii) = 0;
};

class InternetSession {
 public:
  virtual ~InternetSession() = default;

  /// Connects to `host` (a name or an address as written in a URL, an IPv6 address in
  /// brackets) on `port` (0: the service's default port), offering `credentials` when
  /// given. An ftp connection has logged in when this returns, and is null when the host
  /// cannot be found, reached or logged in to. An http connection only keeps the host:
  /// its requests reach the server when they are sent, so a host that cannot be found or
  /// reached, or whose certificate is not trusted, fails SendRequest.
  virtual std::unique_ptr<InternetConnection> Connect(const std::string& host, uint16_t port,
                                                      InternetService service,
                                                      const std::optional<InternetCredentials>& credentials) = 0;
};

class InternetLibrary {
 public:
  virtual ~InternetLibrary() = default;

  /// Opens a session that names itself as `agent` to http servers, uses the system's proxy
  /// settings and waits for the network as `timeouts` say. Null when no session can be opened.
  virtual std::unique_ptr<InternetSession> Open(const std::string& agent, const InternetTimeouts& timeouts) = 0;
};

/// The system's internet library, loaded on the first call and kept until the program ends.
/// Null when it cannot be loaded; a later call tries again.
InternetLibrary* LoadInternetLibrary();

}  // namespace platform
