// TCopyProgress: how far one copy instruction is, told on standard error once it has run for
// about a second, in one line that is rewritten in place: the files done and the bytes done,
// each of the total.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace inst {

class TCopyProgress {
 public:
  using Clock = std::chrono::steady_clock;

  /// The copy into `Destination` of `TotalFiles` files of `TotalBytes` bytes in all started
  /// at `Start`.
  TCopyProgress(std::string Destination, int TotalFiles, uint64_t TotalBytes,
                Clock::time_point Start = Clock::now());
  TCopyProgress(const TCopyProgress&) = delete;
  TCopyProgress& operator=(const TCopyProgress&) = delete;
  /// Ends the line, when one was shown.
  ~TCopyProgress();

  /// `Bytes` of the file being copied are done.
  void FileBytesDone(uint64_t Bytes);
  /// The file of `Bytes` bytes is done with: copied, skipped or failed.
  void FileDone(uint64_t Bytes);

  /// The line shown: "Copying to C:\App\: 3 of 10 files, 1.5 of 12.0 MB".
  static std::string Text(const std::string& Destination, int FilesDone, int TotalFiles,
                          uint64_t BytesDone, uint64_t TotalBytes);

 private:
  void Show(Clock::time_point Now);
  void Update();

  std::string FDestination;
  int FTotalFiles;
  uint64_t FTotalBytes;
  int FFilesDone = 0;
  uint64_t FBytesOfDoneFiles = 0;
  uint64_t FBytesOfCurrentFile = 0;
  Clock::time_point FStart;
  Clock::time_point FLastShown{};
  size_t FShownLength = 0;  ///< 0 while nothing is shown
};

}  // namespace inst
