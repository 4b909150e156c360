/*
 * Turns a run's decisions and boxes into log lines, plan lines and shown boxes. ShowBox either
 * shows the box and logs it through WriteLine, or in a dry run passes it to Decision as one plan
 * line. Decision logs the line and, in a dry run, writes it to standard output until a write there
 * fails. From that failure on, plan lines are kept in FUnprintedPlan, and the destructor shows
 * them in one box. WriteLine is the only writer of the log and does nothing when none was opened.
 */
#include "installer/RunReport.h"

#include <cstdio>
#include <ctime>

#include "installer/CommandLine.h"
#include "platform/Console.h"
#include "platform/Process.h"

namespace inst {
namespace {

// The lines of a box's text, each behind a mark that keeps an empty one visible.
std::string BoxLines(const std::string& Caption, const std::string& Text, const char* Verb) {
  // With Caption "Error", Verb "" and Text "a\r\n\r\nb", the result is `Box "Error":`, then "  |
  // a", "  |" and "  | b" on their own lines; empty Text gives only the first line.
  std::string lines = "Box \"" + Caption + "\"" + Verb + ":";
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find("\r\n", start);
    if (end == std::string::npos) end = Text.size();
    lines += "\n  |";
    if (end > start) lines += " " + Text.substr(start, end - start);
    // Steps over the "\r\n"; a trailing "\r\n" makes start equal the size, so it adds no empty
    // line.
    start = end + 2;
  }
  return lines;
}

}  // namespace

TRunReport::~TRunReport() {
  // Plan lines that already reached standard output are not shown again, and a silent run drops
  // the held ones.
  if (FUnprintedPlan.empty() || Silent()) return;
  std::string plan;
  for (const std::string& line : FUnprintedPlan) plan += line + "\r\n";
  platform::ShowMessageBox("Dry run", platform::MessageBoxKind::kInformation, plan);
}

bool TRunReport::ShowsProgress() const {
  return !Silent() && !DryRun() && platform::StandardErrorShowsProgress();
}

bool TRunReport::OpenLog(const std::string& Path, std::error_code& Error) {
  FLog = platform::File::Open(Path, platform::FileAccess::kAppend, Error);
  return FLog.IsOpen();
}

void TRunReport::Header(const std::string& ScriptPath) {
  std::string mode;
  if (DryRun()) mode = "dry run";
  if (Silent()) mode += mode.empty() ? "silent" : ", silent";
  WriteLine(VersionLine() + ", started " + LocalTimeText(std::time(nullptr)));
  WriteLine("Program: " + platform::ProgramPath());
  WriteLine("Script: " + ScriptPath);
  WriteLine("Machine: " + platform::MachineDescription());
  WriteLine("User: " + platform::UserName());
  if (!mode.empty()) WriteLine("Mode: " + mode);
}

void TRunReport::Decision(const std::string& Line) {
  WriteLine(Line);
  if (!DryRun()) return;
  if (FPlanHasConsole) {
    // Once a write fails, this flag stays false, so the failing line and every later one are held
    // instead of retried.
    FPlanHasConsole = platform::WriteStandardStream(platform::StandardStream::kOutput, Line + "\n");
  }
  if (!FPlanHasConsole) FUnprintedPlan.push_back(Line);
}

void TRunReport::ShowBox(const std::string& Caption, platform::MessageBoxKind Kind, const std::string& Text) {
  if (DryRun()) {
    Decision(BoxLines(Caption, Text, " would show"));
    return;
  }
  // A silent box is logged as `Box "X" (silent):`, a shown one as `Box "X":`.
  WriteLine(BoxLines(Caption, Text, Silent() ? " (silent)" : ""));
  if (Silent()) {
    platform::WriteSilencedBox(Caption, Text);
  } else {
    platform::ShowMessageBox(Caption, Kind, Text);
  }
}

void TRunReport::WriteLine(const std::string& Line) {
  if (!FLog.IsOpen()) return;
  // One write per line, so that lines of runs that share the file never interleave.
  std::string text;
  text.reserve(Line.size() + 2);
  // The multi-line text from BoxLines becomes the platform's line breaks, so one call still makes
  // one write.
  for (const char c : Line) {
    if (c == '\n') {
      text += platform::TextLineBreak();
    } else {
      text += c;
    }
  }
  text += platform::TextLineBreak();
  FLog.Write(text.data(), static_cast<int64_t>(text.size()));
}

std::string LocalTimeText(long long Seconds) {
  const std::time_t time = static_cast<std::time_t>(Seconds);
  const std::tm local = *std::localtime(&time);
  const std::tm utc = *std::gmtime(&time);
  // The offset from the two calendars' difference, which is at most a day either way.
  int days = local.tm_yday - utc.tm_yday;
  // Across a new year the tm_yday values are far apart, so only the direction counts. For example,
  // local 00:30 on a year's first day against UTC 23:30 on the last day before gives 1440 - 23*60
  // + 0 = 60, "+01:00".
  if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
  const int minutes = days * 1440 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
  // The sign is printed apart from the magnitude, so -330 minutes prints "-05:30".
  const int offset = minutes < 0 ? -minutes : minutes;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                minutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

}  // namespace inst
