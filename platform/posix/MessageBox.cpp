// Message boxes on the terminal, written as MessageBoxAsText lays them out. Errors and
// application errors go to standard error, information to standard output; nothing waits
// for the user.
#include "platform/MessageBox.h"

#include "platform/Console.h"

namespace platform {

void ShowMessageBox(const std::string& caption, MessageBoxKind kind, const std::string& text) {
  WriteStandardStream(kind == MessageBoxKind::kInformation ? StandardStream::kOutput : StandardStream::kError,
                      MessageBoxAsText(caption, text));
}

void WriteSilencedBox(const std::string& caption, const std::string& text) {
  WriteStandardStream(StandardStream::kError, MessageBoxAsText(caption, text));
}

}  // namespace platform
