// TWynAppInfo: the version resource of one executable or library file.
//
// Exposes the ten standard strings of the "StringFileInfo\040904E4\" table and the four
// numbers of the fixed file version. String 2 (the file version) never holds the table's
// text: it is rebuilt from the four numbers. Nothing here reports an error: a file without
// version data has HasVersionInfo false and ten empty strings. The numbers are never reset;
// a file without a fixed block keeps those of the previous file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/Component.h"

namespace inst {

class TWynAppInfo : public rt::TComponent {
 public:
  /// Reads the version data of the program's own executable at once.
  explicit TWynAppInfo(rt::TComponent* owner);

  const std::string& FileName() const { return FFileName; }
  /// Stores the path and rereads the version data, also when the path is unchanged.
  void SetFileName(const std::string& fileName);

  /// String `index` (0 to 9); any other index raises rt::ERangeError "Range check error".
  std::string InfoString(int index) const;

  bool HasVersionInfo() const { return FHasVersionInfo; }
  int32_t MajorVersion() const { return FMajorVersion; }
  int32_t MinorVersion() const { return FMinorVersion; }
  int32_t ReleaseNumber() const { return FReleaseNumber; }
  int32_t BuildNumber() const { return FBuildNumber; }

  /// Reads everything for the current FileName.
  void ReadVersionInfo();

 private:
  static constexpr int kStringCount = 10;

  std::array<std::string, kStringCount> FStrings;
  std::string FFileName;
  bool FHasVersionInfo = false;
  int32_t FMajorVersion = 0;
  int32_t FBuildNumber = 0;
  int32_t FReleaseNumber = 0;
  int32_t FMinorVersion = 0;
};

}  // namespace inst
