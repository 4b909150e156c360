// The internet library over WinINet. "WININET.DLL" is loaded at run time, and each function
// is called through the address the library gives for its name, so that a machine without
// the library still runs everything else.
#include "platform/Internet.h"

#include <mutex>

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
         Find(module, "InternetCloseHandle", f.InternetCloseHandle);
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

  bool SendRequest() override { return functions_.HttpSendRequestA(data_.Get(), nullptr, 0, nullptr, 0); }
  bool QueryDataAvailable(uint32_t& count) override { return data_.QueryDataAvailable(count); }
  bool ReadFile(void* buffer, uint32_t count, uint32_t& read) override { return data_.ReadFile(buffer, count, read); }

 private:
  const WinInetFunctions& functions_;
  WinInetData data_;
};

class WinInetConnection : public InternetConnection {
 public:
  WinInetConnection(const WinInetFunctions& functions, HINTERNET handle, bool secure)
      : functions_(functions), handle_(functions, handle), secure_(secure) {}

  std::unique_ptr<HttpRequest> OpenRequest(const std::string& path) override {
    if (path.find('\0') != std::string::npos) return nullptr;
    // Always from the server, never kept in the cache.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
    if (secure_) flags |= INTERNET_FLAG_SECURE;
    const HINTERNET request =
        functions_.HttpOpenRequestA(handle_.Get(), "GET", path.c_str(), "HTTP/1.0", nullptr, nullptr, flags, 0);
    return request ? std::make_unique<WinInetHttpRequest>(functions_, request) : nullptr;
  }

  bool FtpSetCurrentDirectory(const std::string& directory) override {
    return directory.find('\0') == std::string::npos &&
           functions_.FtpSetCurrentDirectoryA(handle_.Get(), directory.c_str());
  }

  std::unique_ptr<InternetData> FtpOpenFile(const std::string& name, bool ascii) override {
    if (name.find('\0') != std::string::npos) return nullptr;
    const DWORD flags = (ascii ? FTP_TRANSFER_TYPE_ASCII : FTP_TRANSFER_TYPE_BINARY) | INTERNET_FLAG_NO_CACHE_WRITE;
    const HINTERNET file = functions_.FtpOpenFileA(handle_.Get(), name.c_str(), GENERIC_READ, flags, 0);
    return file ? std::make_unique<WinInetFtpFile>(functions_, file) : nullptr;
  }

 private:
  const WinInetFunctions& functions_;
  InternetHandle handle_;
  bool secure_;
};

class WinInetSession : public InternetSession {
 public:
  WinInetSession(const WinInetFunctions& functions, HINTERNET handle) : functions_(functions), handle_(functions, handle) {}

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
    return std::make_unique<WinInetConnection>(functions_, connection, service == InternetService::kHttps);
  }

 private:
  const WinInetFunctions& functions_;
  InternetHandle handle_;
};

class WinInetLibrary : public InternetLibrary {
 public:
  explicit WinInetLibrary(const WinInetFunctions& functions) : functions_(functions) {}

  std::unique_ptr<InternetSession> Open(const std::string& agent) override {
    if (agent.find('\0') != std::string::npos) return nullptr;
    const HINTERNET session =
        functions_.InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    return session ? std::make_unique<WinInetSession>(functions_, session) : nullptr;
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
