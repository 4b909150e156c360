#include "installer/CopyProgress.h"

#include <cstdio>
#include <utility>

#include "platform/Console.h"

namespace inst {
namespace {

// How long a copy runs before it tells its progress, and how often it tells it then.
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRefresh = std::chrono::milliseconds(200);

// Bytes in the unit that suits `Total`, with one decimal: "1.5 of 12.0 MB".
std::string SizeText(uint64_t Done, uint64_t Total) {
  static const char* const kUnits[] = {"bytes", "KB", "MB", "GB", "TB"};
  int unit = 0;
  double scale = 1;
  while (unit < 4 && Total >= scale * 1024) {
    scale *= 1024;
    ++unit;
  }
  char text[64];
  if (unit == 0) {
    std::snprintf(text, sizeof text, "%llu of %llu bytes", static_cast<unsigned long long>(Done),
                  static_cast<unsigned long long>(Total));
  } else {
    std::snprintf(text, sizeof text, "%.1f of %.1f %s", static_cast<double>(Done) / scale,
                  static_cast<double>(Total) / scale, kUnits[unit]);
  }
  return text;
}

}  // namespace

TCopyProgress::TCopyProgress(std::string Destination, int TotalFiles, uint64_t TotalBytes,
                             Clock::time_point Start)
    : FDestination(std::move(Destination)), FTotalFiles(TotalFiles), FTotalBytes(TotalBytes), FStart(Start) {}

TCopyProgress::~TCopyProgress() {
  if (FShownLength == 0) return;
  Show(Clock::now());
  platform::WriteStandardStream(platform::StandardStream::kError, "\n");
}

void TCopyProgress::FileBytesDone(uint64_t Bytes) {
  FBytesOfCurrentFile = Bytes;
  Update();
}

void TCopyProgress::FileDone(uint64_t Bytes) {
  ++FFilesDone;
  FBytesOfDoneFiles += Bytes;
  FBytesOfCurrentFile = 0;
  Update();
}

std::string TCopyProgress::Text(const std::string& Destination, int FilesDone, int TotalFiles,
                                uint64_t BytesDone, uint64_t TotalBytes) {
  return "Copying to " + Destination + ": " + std::to_string(FilesDone) + " of " + std::to_string(TotalFiles) +
         " files, " + SizeText(BytesDone, TotalBytes);
}

void TCopyProgress::Update() {
  const Clock::time_point now = Clock::now();
  if (now - FStart >= kQuietStart && now - FLastShown >= kRefresh) Show(now);
}

void TCopyProgress::Show(Clock::time_point Now) {
  // A file that grew since it was measured must not carry the count past the total.
  const uint64_t done = FBytesOfDoneFiles + FBytesOfCurrentFile;
  std::string line = Text(FDestination, FFilesDone, FTotalFiles, done < FTotalBytes ? done : FTotalBytes, FTotalBytes);
  const size_t length = line.size();
  if (length < FShownLength) line.append(FShownLength - length, ' ');  // wipe what the last line left
  platform::WriteStandardStream(platform::StandardStream::kError, "\r" + line);
  FShownLength = length;
  FLastShown = Now;
}

}  // namespace inst
