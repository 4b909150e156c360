// Windows system error numbers as std::error_code, described in the system's words, with the
// std::errc conditions that portable code tests for.
#include "platform/win32/WindowsSupport.h"

namespace platform::win32 {
namespace {

// A category whose messages come from the system's message table and whose codes map onto the
// portable std::errc conditions.
class WindowsCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }

  // FORMAT_MESSAGE_ALLOCATE_BUFFER has the system allocate `text`, which is copied and then
  // released with LocalFree; the trimming below turns a text like "The file is busy.\r\n" into
  // "The file is busy".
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
    // A number with no text in the table, or with nothing left after trimming, becomes "System
    // error " followed by the number.
    return message.empty() ? "System error " + std::to_string(code) : message;
  }

  // Lets portable code compare a code with std::errc values; a number not listed here keeps a
  // condition in this category, which matches only the same number.
  std::error_condition default_error_condition(int code) const noexcept override {
    switch (static_cast<DWORD>(code)) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
      case ERROR_INVALID_DRIVE:
      case ERROR_BAD_NETPATH:
      case ERROR_BAD_NET_NAME: return std::errc::no_such_file_or_directory;
      case ERROR_ACCESS_DENIED:
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION: return std::errc::permission_denied;
      case ERROR_FILE_EXISTS:
      case ERROR_ALREADY_EXISTS: return std::errc::file_exists;
      case ERROR_INVALID_NAME:
      case ERROR_INVALID_PARAMETER:
      case ERROR_INVALID_FUNCTION: return std::errc::invalid_argument;
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL: return std::errc::no_space_on_device;
      case ERROR_FILENAME_EXCED_RANGE: return std::errc::filename_too_long;
      case ERROR_DIRECTORY: return std::errc::not_a_directory;
      case ERROR_DIR_NOT_EMPTY: return std::errc::directory_not_empty;
      case ERROR_WRITE_PROTECT: return std::errc::read_only_file_system;
      case ERROR_NOT_SAME_DEVICE: return std::errc::cross_device_link;
      case ERROR_CANCELLED: return std::errc::operation_canceled;
      // Any other number is equal to no std::errc condition, only to itself.
      default: return std::error_condition(code, *this);
    }
  }
};

}  // namespace

// Error categories are compared by address, so every code made here shares the one static
// instance, which is built on the first call.
std::error_code WindowsError(DWORD code) {
  static const WindowsCategory category;
  return std::error_code(static_cast<int>(code), category);
}

}  // namespace platform::win32
