// xpcheck: runs the XML processor over one file and prints what it sees.
//
//   xpcheck --events [--raw] FILE   every parser event, one line each, on standard output
//
// A parse error prints the parser's error lines on standard error; the exit status is then
// 1, otherwise 0. Wrong usage exits with status 2.

#include <cstdio>
#include <string>
#include <string_view>

#include "tools/xpcheck/XpEventLog.h"

namespace {

constexpr std::string_view kUsage = "usage: xpcheck --events [--raw] FILE\n";

/// Standard output, written in large blocks: a big document prints millions of lines.
class BufferedOutput {
 public:
  BufferedOutput() { buffer_.reserve(kBlock + 1024); }
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;
  ~BufferedOutput() { Flush(); }

  void WriteLine(const std::string& line) {
    buffer_ += line;
    buffer_ += '\n';
    if (buffer_.size() >= kBlock) Flush();
  }
  void Flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    std::fflush(stdout);
    buffer_.clear();
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  std::string buffer_;
};

int PrintEvents(const std::string& file, bool raw) {
  BufferedOutput output;
  xp::TXpParser parser(nullptr);
  parser.SetNormalizeData(!raw);
  xp::AttachEventLog(parser, [&output](const std::string& line) { output.WriteLine(line); });
  bool parsed = false;
  try {
    parsed = parser.ParseSource(file);
  } catch (const xp::EXpException&) {
    // A source that cannot be opened is raised after it is listed; the list tells.
    if (parser.ErrorLines().Count() == 0) throw;
  }
  output.Flush();
  for (int i = 0; i < parser.ErrorLines().Count(); ++i) std::fprintf(stderr, "%s\n", parser.ErrorLines()[i].c_str());
  return parsed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool events = false;
  bool raw = false;
  bool wrongUsage = false;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--events")
      events = true;
    else if (argument == "--raw")
      raw = true;
    else if (file.empty() && !argument.starts_with("--"))
      file = argument;
    else
      wrongUsage = true;
  }
  if (wrongUsage || !events || file.empty()) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }
  try {
    return PrintEvents(file, raw);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
