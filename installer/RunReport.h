// TRunReport: what a run tells besides what it changes: its boxes, the log of its decisions,
// and in a dry run the plan.
//
// Every decision is one line. It goes to the log file, when there is one, and in a dry run
// to standard output as a line of the plan, at once, so that a run that is killed leaves
// every line before. A silent run shows no box: the log holds its caption and text, and where
// boxes are text on the terminal anyway, standard error too. A dry run shows no box either:
// the box it would show is part of its plan. A failure to write the log never stops the run.
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "platform/File.h"
#include "platform/MessageBox.h"

namespace inst {

class TRunReport {
 public:
  struct TMode {
    bool Silent = false;  ///< show no box
    bool DryRun = false;  ///< carry out nothing; the decisions are the plan
  };

  /// A run that shows its boxes and keeps no log.
  TRunReport() = default;
  explicit TRunReport(TMode Mode) : FMode(Mode) {}
  TRunReport(const TRunReport&) = delete;
  TRunReport& operator=(const TRunReport&) = delete;
  /// Shows the plan that found no console to go to, in one box unless silent.
  ~TRunReport();

  bool Silent() const { return FMode.Silent; }
  bool DryRun() const { return FMode.DryRun; }
  /// True when a long copy should tell its progress on standard error.
  bool ShowsProgress() const;
  /// `Done` in a run, `Planned` in a dry run: the two wordings of one decision.
  const char* Phrase(const char* Done, const char* Planned) const { return DryRun() ? Planned : Done; }

  /// Opens the file `Path` to append the log to; false, with `Error` saying why, when it
  /// cannot be opened.
  bool OpenLog(const std::string& Path, std::error_code& Error);

  /// The log's opening lines: program and version, time, the script's path, the machine,
  /// the user and the mode.
  void Header(const std::string& ScriptPath);
  /// One decision, as it is.
  void Decision(const std::string& Line);
  /// An error line, as the error box shows it.
  void Error(const std::string& Line) { Decision("Error: " + Line); }
  /// Shows a box, or in a silent or dry run writes it where the mode says; either way the
  /// log and the plan hold its caption and text.
  void ShowBox(const std::string& Caption, platform::MessageBoxKind Kind, const std::string& Text);

 private:
  void WriteLine(const std::string& Line);

  TMode FMode;
  platform::File FLog;
  bool FPlanHasConsole = true;
  std::vector<std::string> FUnprintedPlan;
};

/// "YYYY-MM-DD HH:MM:SS +HH:MM", the local time at `Seconds` since 1970 and its offset from UTC.
std::string LocalTimeText(long long Seconds);

}  // namespace inst
