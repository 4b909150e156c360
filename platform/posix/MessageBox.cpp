// Message boxes on the terminal, written as MessageBoxAsText lays them out. Errors and
// application errors go to standard error, information to standard output; nothing waits
// for the user.
#include "platform/MessageBox.h"

#include <cstdio>

namespace platform {

void ShowMessageBox(const std::string& caption, MessageBoxKind kind, const std::string& text) {
  const std::string lines = MessageBoxAsText(caption, text);
  std::FILE* stream = kind == MessageBoxKind::kInformation ? stdout : stderr;
  std::fwrite(lines.data(), 1, lines.size(), stream);
  std::fflush(stream);
}

}  // namespace platform
