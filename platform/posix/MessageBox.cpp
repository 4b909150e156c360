// Message boxes on the terminal: the caption on a line of its own, then the text, with each
// CR LF written as a line break, then a line break unless the text already ends with one.
// Errors and application errors go to standard error, information to standard output;
// nothing waits for the user.
#include "platform/MessageBox.h"

#include <cstdio>

namespace platform {

void ShowMessageBox(const std::string& caption, MessageBoxKind kind, const std::string& text) {
  std::string lines = caption + "\n";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  if (lines.back() != '\n' || text.empty()) lines += '\n';
  std::FILE* stream = kind == MessageBoxKind::kInformation ? stdout : stderr;
  std::fwrite(lines.data(), 1, lines.size(), stream);
  std::fflush(stream);
}

}  // namespace platform
