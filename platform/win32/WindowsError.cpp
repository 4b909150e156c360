// Windows system error numbers as std::error_code, described in the system's words.
#include "platform/win32/WindowsSupport.h"

namespace platform::win32 {
namespace {

class WindowsCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }

  std::string message(int code) const override {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message(text ? text : "", text ? length : 0);
    ::LocalFree(text);
    // The system's texts end in a period and a line break; the messages built around them
    // add their own punctuation.
    while (!message.empty() && (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
      message.pop_back();
    return message.empty() ? "System error " + std::to_string(code) : message;
  }
};

}  // namespace

std::error_code WindowsError(DWORD code) {
  static const WindowsCategory category;
  return std::error_code(static_cast<int>(code), category);
}

}  // namespace platform::win32
