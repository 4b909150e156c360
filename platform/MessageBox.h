// The one kind of window the program shows: a message box with a caption, a text and an
// "OK" button.
//
// The text is 8-bit text in the system code page; CR LF pairs in it start new lines. The
// kind chooses the icon: the stop icon for errors and application errors, the information
// icon for information. Where there is a screen the box is modal and returns when it is
// closed; where there is none it is written to the terminal and returns at once.
#pragma once

#include <string>

namespace platform {

enum class MessageBoxKind {
  kError,             ///< a failure of the run
  kInformation,       ///< the run's success texts
  kApplicationError,  ///< an exception that ended the program
};

/// Shows a box and returns when it is gone.
void ShowMessageBox(const std::string& caption, MessageBoxKind kind, const std::string& text);

/// What a silent run does with a box instead of showing it: where boxes are text on the
/// terminal anyway, the text goes to standard error, whatever its kind; where boxes are
/// windows, nowhere.
void WriteSilencedBox(const std::string& caption, const std::string& text);

/// A box written as text, where no box can be shown: the caption on a line of its own, then
/// the text with each CR LF written as a line break, then a line break unless the text
/// already ends with one.
inline std::string MessageBoxAsText(const std::string& caption, const std::string& text) {
  std::string lines = caption + "\n";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  if (lines.back() != '\n' || text.empty()) lines += '\n';
  return lines;
}

}  // namespace platform
