// The internet library over WinINet. "WININET.DLL" is loaded at run time, and each function
// is called through the address the library gives for its name, so that a machine without
// the library still runs everything else.
#include "platform/Internet.h"

#include <chrono>
#include <mutex>
#include <string>

#include "platform/win32/WindowsSupport.h"

namespace platform {
namespace {

// The functions used, looked up by name once the library is loaded.
struct WinInetFunctions {
  decltype(&::InternetOpenA) InternetOpenA = nullptr;
  decltype(&::InternetConnectA) InternetConnectA = nullptr;
  decltype(&::HttpOpenRequestA) HttpOpenRequestA = nullptr;
  decltype(&::HttpSendRequestA) HttpSendRequestA = nullptr;
  decltype(&::FtpSetCurrentDirectoryA) FtpSetCurrentDirectoryA = nullptr;
  decltype(&::FtpOpenFileA) FtpOpenFileA = nullptr;
  decltype(&::InternetQueryDataAvailable) InternetQueryDataAvailable = nullptr;
  decltype(&::InternetReadFile) InternetReadFile = nullptr;
  decltype(&::InternetCloseHandle) InternetCloseHandle = nullptr;
  decltype(&::InternetSetOptionA) InternetSetOptionA = nullptr;
  decltype(&::HttpQueryInfoA) HttpQueryInfoA = nullptr;
};

// Fills `function` with the address of `name` in `module`; false when it has none.
template <typename Function>
bool Find(HMODULE module, const char* name, Function& function) {
  // The library's exports have the documented types; the cast goes through void* to say so.
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  return function != nullptr;
}

bool FindAll(HMODULE module, WinInetFunctions& f) {
  return Find(module, "InternetOpenA", f.InternetOpenA) && Find(module, "InternetConnectA", f.InternetConnectA) &&
         Find(module, "HttpOpenRequestA", f.HttpOpenRequestA) && Find(module, "HttpSendRequestA", f.HttpSendRequestA) &&
         Find(module, "FtpSetCurrentDirectoryA", f.FtpSetCurrentDirectoryA) &&
         Find(module, "FtpOpenFileA", f.FtpOpenFileA) &&
         Find(module, "InternetQueryDataAvailable", f.InternetQueryDataAvailable) &&
         Find(module, "InternetReadFile", f.InternetReadFile) &&
         Find(module, "InternetCloseHandle", f.InternetCloseHandle) &&
         Find(module, "InternetSetOptionA", f.InternetSetOptionA) && Find(module, "HttpQueryInfoA", f.HttpQueryInfoA);
}

// Sets a DWORD option of `handle`; an option the handle does not take keeps the library's own.
void SetOption(const WinInetFunctions& f, HINTERNET handle, DWORD option, DWORD value) {
  f.InternetSetOptionA(handle, option, &value, sizeof value);
}

DWORD Milliseconds(std::chrono::seconds wait) { return static_cast<DWORD>(std::chrono::milliseconds(wait).count()); }

// Makes a handle give up on a server that stops sending. Handles opened from another inherit
// its waits, yet some implementations of the library do not pass this one on, so every handle
// that waits for a server gets it.
void SetStallTimeout(const WinInetFunctions& f, HINTERNET handle, const InternetTimeouts& timeouts) {
  SetOption(f, handle, INTERNET_OPTION_SEND_TIMEOUT, Milliseconds(timeouts.stall));
  SetOption(f, handle, INTERNET_OPTION_RECEIVE_TIMEOUT, Milliseconds(timeouts.stall));
}

// One internet handle, closed with the library's own function.
class InternetHandle {
 public:
  InternetHandle(const WinInetFunctions& functions, HINTERNET handle) : functions_(functions), handle_(handle) {}
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() {
    if (handle_ != nullptr) functions_.InternetCloseHandle(handle_);
  }

  HINTERNET Get() const { return handle_; }

 private:
  const WinInetFunctions& functions_;
  HINTERNET handle_;
};

// Reading the data of a request or an ftp file.
class WinInetData {
 public:
  WinInetData(const WinInetFunctions& functions, HINTERNET handle) : functions_(functions), handle_(functions, handle) {}

  bool QueryDataAvailable(uint32_t& count) {
    DWORD available = 0;
    const bool ok = functions_.InternetQueryDataAvailable(handle_.Get(), &available, 0, 0);
    count = ok ? available : 0;
    return ok;
  }

  bool ReadFile(void* buffer, uint32_t count, uint32_t& read) {
    DWORD got = 0;
    const bool ok = functions_.InternetReadFile(handle_.Get(), buffer, count, &got);
    read = ok ? got : 0;
    return ok;
  }

  HINTERNET Get() const { return handle_.Get(); }

 private:
  const WinInetFunctions& functions_;
  InternetHandle handle_;
};

class WinInetFtpFile : public InternetData {
 public:
  WinInetFtpFile(const WinInetFunctions& functions, HINTERNET handle) : data_(functions, handle) {}

  bool QueryDataAvailable(uint32_t& count) override { return data_.QueryDataAvailable(count); }
  bool ReadFile(void* buffer, uint32_t count, uint32_t& read) override { return data_.ReadFile(buffer, count, read); }

 private:
  WinInetData data_;
};

class WinInetHttpRequest : public HttpRequest {
 public:
  WinInetHttpRequest(const WinInetFunctions& functions, HINTERNET handle)
      : functions_(functions), data_(functions, handle) {}

  // An answer without a status line is none: the server closed the connection instead.
  bool SendRequest() override {
    return functions_.HttpSendRequestA(data_.Get(), nullptr, 0, nullptr, 0) && StatusCode() != 0;
  }

  HttpStatus Status() override {
    std::string text(64, '\0');
    DWORD size = static_cast<DWORD>(text.size());
    bool got = functions_.HttpQueryInfoA(data_.Get(), HTTP_QUERY_STATUS_TEXT, text.data(), &size, nullptr);
    if (!got && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
      text.resize(size);  // the size asked for, with its terminating NUL
      got = functions_.HttpQueryInfoA(data_.Get(), HTTP_QUERY_STATUS_TEXT, text.data(), &size, nullptr);
    }
    text.resize(got ? size : 0);  // the length without the NUL
    return {StatusCode(), std::move(text)};
  }
  bool QueryDataAvailable(uint32_t& count) override { return data_.QueryDataAvailable(count); }
  bool ReadFile(void* buffer, uint32_t count, uint32_t& read) override { return data_.ReadFile(buffer, count, read); }

 private:
  /// The answer's status code, 0 when it has none.
  int StatusCode() {
    DWORD code = 0;
    DWORD size = sizeof code;
    const bool got =
        functions_.HttpQueryInfoA(data_.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr);
    return got ? static_cast<int>(code) : 0;
  }

  const WinInetFunctions& functions_;
  WinInetData data_;
};

class WinInetConnection : public InternetConnection {
 public:
  WinInetConnection(const WinInetFunctions& functions, HINTERNET handle, bool secure, const InternetTimeouts& timeouts)
      : functions_(functions), handle_(functions, handle), secure_(secure), timeouts_(timeouts) {}

  std::unique_ptr<HttpRequest> OpenRequest(const std::string& path) override {
    if (path.find('\0') != std::string::npos) return nullptr;
    // Always from the server, never kept in the cache.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
    if (secure_) flags |= INTERNET_FLAG_SECURE;
    const HINTERNET request =
        functions_.HttpOpenRequestA(handle_.Get(), "GET", path.c_str(), "HTTP/1.0", nullptr, nullptr, flags, 0);
    if (request == nullptr) return nullptr;
    SetStallTimeout(functions_, request, timeouts_);
    return std::make_unique<WinInetHttpRequest>(functions_, request);
  }

  bool FtpSetCurrentDirectory(const std::string& directory) override {
    return directory.find('\0') == std::string::npos &&
           functions_.FtpSetCurrentDirectoryA(handle_.Get(), directory.c_str());
  }

  std::unique_ptr<InternetData> FtpOpenFile(const std::string& name, bool ascii) override {
    if (name.find('\0') != std::string::npos) return nullptr;
    const DWORD flags = (ascii ? FTP_TRANSFER_TYPE_ASCII : FTP_TRANSFER_TYPE_BINARY) | INTERNET_FLAG_NO_CACHE_WRITE;
    const HINTERNET file = functions_.FtpOpenFileA(handle_.Get(), name.c_str(), GENERIC_READ, flags, 0);
    if (file == nullptr) return nullptr;
    SetStallTimeout(functions_, file, timeouts_);
    return std::make_unique<WinInetFtpFile>(functions_, file);
  }

 private:
  const WinInetFunctions& functions_;
  InternetHandle handle_;
  bool secure_;
  InternetTimeouts timeouts_;
};

class WinInetSession : public InternetSession {
 public:
  WinInetSession(const WinInetFunctions& functions, HINTERNET handle, const InternetTimeouts& timeouts)
      : functions_(functions), handle_(functions, handle), timeouts_(timeouts) {
    // One attempt, so that the connection wait is the whole wait.
    SetOption(functions_, handle, INTERNET_OPTION_CONNECT_RETRIES, 1);
    SetOption(functions_, handle, INTERNET_OPTION_CONNECT_TIMEOUT, Milliseconds(timeouts_.connect));
    SetStallTimeout(functions_, handle, timeouts_);
  }

  std::unique_ptr<InternetConnection> Connect(const std::string& host, uint16_t port, InternetService service,
                                              const std::optional<InternetCredentials>& credentials) override {
    if (host.find('\0') != std::string::npos) return nullptr;
    // Port 0 is the service's default, which for http is 80 even over TLS.
    if (port == 0 && service == InternetService::kHttps) port = INTERNET_DEFAULT_HTTPS_PORT;
    const HINTERNET connection = functions_.InternetConnectA(
        handle_.Get(), host.c_str(), port, credentials ? credentials->userName.c_str() : nullptr,
        credentials ? credentials->password.c_str() : nullptr,
        service == InternetService::kFtp ? INTERNET_SERVICE_FTP : INTERNET_SERVICE_HTTP, 0, 0);
    if (connection == nullptr) return nullptr;
    SetStallTimeout(functions_, connection, timeouts_);
    return std::make_unique<WinInetConnection>(functions_, connection, service == InternetService::kHttps, timeouts_);
  }

 private:
  const WinInetFunctions& functions_;
  InternetHandle handle_;
  InternetTimeouts timeouts_;
};

class WinInetLibrary : public InternetLibrary {
 public:
  explicit WinInetLibrary(const WinInetFunctions& functions) : functions_(functions) {}

  std::unique_ptr<InternetSession> Open(const std::string& agent, const InternetTimeouts& timeouts) override {
    if (agent.find('\0') != std::string::npos) return nullptr;
    const HINTERNET session =
        functions_.InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    return session ? std::make_unique<WinInetSession>(functions_, session, timeouts) : nullptr;
  }

 private:
  WinInetFunctions functions_;
};

}  // namespace

InternetLibrary* LoadInternetLibrary() {
  static std::mutex loading;
  static InternetLibrary* library = nullptr;
  const std::lock_guard<std::mutex> lock(loading);
  if (library == nullptr) {
    // Kept until the program ends, as the objects made from it may be.
    const HMODULE module = ::LoadLibraryA("WININET.DLL");
    WinInetFunctions functions;
    if (module == nullptr) return nullptr;
    if (!FindAll(module, functions)) {
      ::FreeLibrary(module);
      return nullptr;
    }
    library = new WinInetLibrary(functions);
  }
  return library;
}

}  // namespace platform
