// The internet library over libcurl.
//
// Each step of the handle-based client is one libcurl operation, so that a failure shows at
// the same step as in the Windows internet library: an ftp connection resolves the host,
// reaches it and logs in; an http connection only keeps the host, which the request reaches
// when it is sent; sending an http request or opening an ftp file runs the transfer until
// its first data, and reading drains what has arrived.
#include "platform/Internet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/posix/CurlTransfer.h"

namespace platform {
namespace {

using posix::CurlTransfer;

constexpr long kMaxRedirects = 10;

/// "%XX" for every byte of `text` for which `keep` is false.
template <typename Keep>
std::string PercentEncoded(std::string_view text, Keep keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (keep(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

/// "scheme://host[:port]/", or empty text when `host` is no valid host name.
std::string BaseUrl(const char* scheme, const std::string& host, uint16_t port) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, scheme, 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK) {
    return std::string();
  }
  if (port != 0 && curl_url_set(url.get(), CURLUPART_PORT, std::to_string(port).c_str(), 0) != CURLUE_OK) {
    return std::string();
  }
  char* text = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return std::string();
  std::string result = text;
  curl_free(text);
  return result;
}

bool IsValidUrl(const std::string& text) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  return url && curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
}

/// The text after the code of a status line, "Not Found" in "HTTP/1.0 404 Not Found\r\n";
/// empty when the line has none.
std::string StatusTextOf(std::string_view line) {
  constexpr size_t kNone = std::string_view::npos;
  const size_t code = line.find(' ');
  const size_t text = code == kNone ? kNone : line.find(' ', code + 1);
  const size_t end = line.find_last_not_of("\r\n");
  if (text == kNone || end == kNone || end <= text) return std::string();
  return std::string(line.substr(text + 1, end - text));
}

/// Options every transfer of a connection shares: waits, protocols, credentials.
void SetCommonOptions(CurlTransfer& transfer, const InternetTimeouts& timeouts, const char* protocols,
                      const std::optional<InternetCredentials>& credentials) {
  CURL* handle = transfer.Handle();
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeouts.connect.count()));
  transfer.SetStallTimeout(timeouts.stall);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  if (credentials) {
    curl_easy_setopt(handle, CURLOPT_USERNAME, credentials->userName.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, credentials->password.c_str());
  }
}

/// Data read from a transfer that someone else may also hold (an ftp connection and its file).
class TransferData {
 public:
  explicit TransferData(std::shared_ptr<CurlTransfer> transfer) : transfer_(std::move(transfer)) {}

  bool QueryDataAvailable(uint32_t& count) {
    count = 0;
    if (!transfer_->WaitForData()) return false;
    count = static_cast<uint32_t>(std::min<size_t>(transfer_->Buffered(), UINT32_MAX));
    return true;
  }

  bool ReadFile(void* buffer, uint32_t count, uint32_t& read) {
    read = 0;
    if (!transfer_->WaitForData()) return false;
    read = static_cast<uint32_t>(transfer_->Take(buffer, count));
    return true;
  }

  CurlTransfer& Transfer() { return *transfer_; }

 private:
  std::shared_ptr<CurlTransfer> transfer_;
};

class CurlFtpFile : public InternetData {
 public:
  explicit CurlFtpFile(std::shared_ptr<CurlTransfer> transfer) : data_(std::move(transfer)) {}
  // Closing the file abandons what is left of the download.
  ~CurlFtpFile() override { data_.Transfer().Abandon(); }

  bool QueryDataAvailable(uint32_t& count) override { return data_.QueryDataAvailable(count); }
  bool ReadFile(void* buffer, uint32_t count, uint32_t& read) override { return data_.ReadFile(buffer, count, read); }

 private:
  TransferData data_;
};

/// What an http connection passes on to each of its requests.
struct HttpSettings {
  std::string agent;
  InternetTimeouts timeouts;
  bool secure;
  std::optional<InternetCredentials> credentials;
};

class CurlHttpRequest : public HttpRequest {
 public:
  CurlHttpRequest(const std::string& url, const HttpSettings& settings)
      : data_(std::make_shared<CurlTransfer>()),
        headers_(curl_slist_append(curl_slist_append(nullptr, "Pragma: no-cache"), "Accept:"), &curl_slist_free_all) {
    SetCommonOptions(data_.Transfer(), settings.timeouts, settings.secure ? "https" : "http,https",
                     settings.credentials);
    CURL* handle = data_.Transfer().Handle();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, settings.agent.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers_.get());
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CurlHttpRequest::OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Credentials answer whatever scheme the server asks for, as they would in a browser.
    if (settings.credentials) curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
  }

  bool SendRequest() override { return data_.Transfer().Start(); }
  HttpStatus Status() override {
    long code = 0;
    curl_easy_getinfo(data_.Transfer().Handle(), CURLINFO_RESPONSE_CODE, &code);
    return {static_cast<int>(code), statusText_};
  }
  bool QueryDataAvailable(uint32_t& count) override { return data_.QueryDataAvailable(count); }
  bool ReadFile(void* buffer, uint32_t count, uint32_t& read) override { return data_.ReadFile(buffer, count, read); }

 private:
  /// Keeps the text of each status line, "HTTP/1.0 404 Not Found": the last one is the
  /// answer's, after redirections and authentication.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) static_cast<CurlHttpRequest*>(self)->statusText_ = StatusTextOf(line);
    return size * count;
  }

  TransferData data_;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_;
  std::string statusText_;
};

class CurlHttpConnection : public InternetConnection {
 public:
  /// `baseUrl` is empty for a host that no URL can name.
  CurlHttpConnection(std::string baseUrl, HttpSettings settings)
      : baseUrl_(std::move(baseUrl)), settings_(std::move(settings)) {}

  std::unique_ptr<HttpRequest> OpenRequest(const std::string& path) override {
    // Such a host fails when the request is sent, as a name that does not resolve would.
    if (baseUrl_.empty()) return std::make_unique<CurlHttpRequest>(std::string(), settings_);
    // Control characters cannot travel in a request line; spaces and 8-bit bytes are escaped.
    for (const char c : path) {
      if (IsControl(static_cast<unsigned char>(c))) return nullptr;
    }
    const std::string url = baseUrl_ + PercentEncoded(path, [](unsigned char byte) { return byte > ' ' && byte < 0x80; });
    if (!IsValidUrl(url)) return nullptr;
    return std::make_unique<CurlHttpRequest>(url, settings_);
  }

  bool FtpSetCurrentDirectory(const std::string&) override { return false; }
  std::unique_ptr<InternetData> FtpOpenFile(const std::string&, bool) override { return nullptr; }

 private:
  std::string baseUrl_;
  HttpSettings settings_;
};

class CurlFtpConnection : public InternetConnection {
 public:
  CurlFtpConnection(std::string baseUrl, const InternetTimeouts& timeouts,
                    const std::optional<InternetCredentials>& credentials)
      : baseUrl_(std::move(baseUrl)), transfer_(std::make_shared<CurlTransfer>()) {
    SetCommonOptions(*transfer_, timeouts, "ftp", credentials);
    CURL* handle = transfer_->Handle();
    // The directory of a URL goes to the server in one CWD, exactly as given.
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  }

  /// Connects and logs in.
  bool LogIn() { return RunWithoutData(baseUrl_); }

  std::unique_ptr<HttpRequest> OpenRequest(const std::string&) override { return nullptr; }

  bool FtpSetCurrentDirectory(const std::string& directory) override {
    // Every byte is escaped, "/" too, so that the server receives the directory as written.
    const std::string encoded = PercentEncoded(directory, IsUnreserved);
    if (directory.empty() || !RunWithoutData(baseUrl_ + encoded + "/")) return false;
    directoryUrl_ = baseUrl_ + encoded + "/";
    return true;
  }

  std::unique_ptr<InternetData> FtpOpenFile(const std::string& name, bool ascii) override {
    // A URL without a file name would ask for a directory listing.
    if (name.empty()) return nullptr;
    CURL* handle = transfer_->Handle();
    curl_easy_setopt(handle, CURLOPT_URL, (WorkingDirectoryUrl() + PercentEncoded(name, IsUnreserved)).c_str());
    curl_easy_setopt(handle, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    if (!transfer_->Start()) return nullptr;
    return std::make_unique<CurlFtpFile>(transfer_);
  }

 private:
  bool RunWithoutData(const std::string& url) {
    CURL* handle = transfer_->Handle();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    return transfer_->RunToEnd();
  }

  const std::string& WorkingDirectoryUrl() const { return directoryUrl_.empty() ? baseUrl_ : directoryUrl_; }

  std::string baseUrl_;
  std::string directoryUrl_;  ///< empty while in the login directory
  std::shared_ptr<CurlTransfer> transfer_;
};

class CurlSession : public InternetSession {
 public:
  CurlSession(std::string agent, const InternetTimeouts& timeouts) : agent_(std::move(agent)), timeouts_(timeouts) {}

  std::unique_ptr<InternetConnection> Connect(const std::string& host, uint16_t port, InternetService service,
                                              const std::optional<InternetCredentials>& credentials) override {
    if (service == InternetService::kFtp) {
      const std::string base = BaseUrl("ftp", host, port);
      if (base.empty()) return nullptr;
      auto connection = std::make_unique<CurlFtpConnection>(base, timeouts_, credentials);
      if (!connection->LogIn()) return nullptr;
      return connection;
    }
    const bool secure = service == InternetService::kHttps;
    return std::make_unique<CurlHttpConnection>(BaseUrl(secure ? "https" : "http", host, port),
                                                HttpSettings{agent_, timeouts_, secure, credentials});
  }

 private:
  std::string agent_;
  InternetTimeouts timeouts_;
};

class CurlLibrary : public InternetLibrary {
 public:
  CurlLibrary() = default;
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;
  ~CurlLibrary() override { curl_global_cleanup(); }

  std::unique_ptr<InternetSession> Open(const std::string& agent, const InternetTimeouts& timeouts) override {
    return std::make_unique<CurlSession>(agent, timeouts);
  }
};

}  // namespace

InternetLibrary* LoadInternetLibrary() {
  static std::unique_ptr<CurlLibrary> library;
  if (!library && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) library = std::make_unique<CurlLibrary>();
  return library.get();
}

}  // namespace platform
