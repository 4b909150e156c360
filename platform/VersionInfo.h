// The version library: the version resource of an executable or library file.
//
// Three calls in the shape of the Windows version library. GetFileVersionInfoSizeA answers how
// large a buffer the file's version data needs (0: the file is missing, is not an executable
// image, or has no usable version resource); GetFileVersionInfoA fills such a buffer;
// VerQueryValueA looks up one value in a filled buffer. Sub-block paths are "\" for the fixed
// block and "\StringFileInfo\<table>\<key>" (or the same without the leading "\") for a string,
// whose parts compare ignoring ASCII case. Strings come back NUL-terminated in the system code
// page. Nothing here throws.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// The fixed block of a version resource, laid out as in the file.
struct VS_FIXEDFILEINFO {
  uint32_t dwSignature;  ///< 0xFEEF04BD
  uint32_t dwStrucVersion;
  uint32_t dwFileVersionMS;  ///< major version in the high half, minor in the low
  uint32_t dwFileVersionLS;  ///< release number in the high half, build number in the low
  uint32_t dwProductVersionMS;
  uint32_t dwProductVersionLS;
  uint32_t dwFileFlagsMask;
  uint32_t dwFileFlags;
  uint32_t dwFileOS;
  uint32_t dwFileType;
  uint32_t dwFileSubtype;
  uint32_t dwFileDateMS;
  uint32_t dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "the fixed block is 13 double words");

/// The size of the buffer that `fileName`'s version data needs, 0 when it has none.
/// `handle` is always set to 0; it exists for the Windows signature.
uint32_t GetFileVersionInfoSizeA(const std::string& fileName, uint32_t& handle);

/// Fills `data` (of `size` bytes) with `fileName`'s version data. Answers false, leaving the
/// buffer's content unspecified, when the file has none or `size` is smaller than the size
/// GetFileVersionInfoSizeA answered.
bool GetFileVersionInfoA(const std::string& fileName, uint32_t handle, uint32_t size, void* data);

/// Finds `subBlock` in a buffer filled by GetFileVersionInfoA. On success `value` points into
/// the buffer and `length` is its size in bytes: for a string, its 8-bit text including the
/// terminating NUL; for "\", the fixed block's size in the file, which callers check against
/// sizeof(VS_FIXEDFILEINFO) before reading it.
bool VerQueryValueA(const void* block, const std::string& subBlock, const void*& value,
                    uint32_t& length);

}  // namespace platform
