#include "platform/posix/NativePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/posix/EntryIgnoringCase.h"

namespace platform::posix {
namespace {

bool IsDelimiter(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string DriveRootOf(char letter) {
  const char lower = static_cast<char>(letter | 0x20);
  if (lower == 'z') return std::string();
  return WinePrefix() + "/dosdevices/" + lower + ":";
}

// Appends the components of `text` to `components`, resolving "." and ".." on the text.
void AppendComponents(const std::string& text, std::vector<std::string>& components) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsDelimiter(text[end])) ++end;
    const std::string component = text.substr(start, end - start);
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = end + 1;
  }
}

std::string CurrentNativeDirectory() {
  std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
  return current ? std::string(current.get()) : std::string();
}

bool EntryExists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

std::string Join(const std::string& driveRoot, const std::vector<std::string>& components) {
  std::string path = driveRoot;
  for (const std::string& component : components) path += "/" + component;
  return path.empty() ? "/" : path;
}

// The POSIX path of `parts` with its components spelt as in `components`.
std::string JoinNative(const WindowsPathParts& parts, const std::vector<std::string>& components) {
  std::string path = Join(parts.driveRoot, components);
  if (parts.trailingDelimiter) path += "/";
  return path;
}

}  // namespace

std::string WinePrefix() {
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.wine";
}

WindowsPathParts SplitWindowsPath(const std::string& windowsPath) {
  WindowsPathParts parts;
  if (windowsPath.empty() || windowsPath.find('\0') != std::string::npos) {
    parts.valid = false;
    return parts;
  }
  if (windowsPath.size() >= 2 && windowsPath[1] == ':' && IsDriveLetter(windowsPath[0])) {
    parts.driveRoot = DriveRootOf(windowsPath[0]);
    AppendComponents(windowsPath.substr(2), parts.components);
  } else if (IsDelimiter(windowsPath[0])) {
    AppendComponents(windowsPath, parts.components);
  } else {
    // Without a working directory a relative path names nothing, rather than something
    // below the root.
    const std::string current = CurrentNativeDirectory();
    if (current.empty()) {
      parts.valid = false;
      return parts;
    }
    AppendComponents(current + "/" + windowsPath, parts.components);
  }
  parts.trailingDelimiter = !parts.components.empty() && IsDelimiter(windowsPath.back());
  return parts;
}

namespace {

// ResolveComponents, told with `asWrittenMissing` that the path as written (without a
// trailing delimiter) is known not to exist, which saves stat-ing it again.
std::vector<std::string> Resolve(const WindowsPathParts& parts, bool asWrittenMissing) {
  // Most paths are spelt as they exist, or all but their last component is (a file about to
  // be made): a stat or two settles those. Other paths are resolved a component at a time
  // from the drive's root, which also stops early for a long path of missing components.
  std::vector<std::string> resolved = parts.components;
  struct stat status {};
  if (!asWrittenMissing && ::stat(Join(parts.driveRoot, resolved).c_str(), &status) == 0) return resolved;
  if (!resolved.empty()) resolved.pop_back();
  if (::stat(Join(parts.driveRoot, resolved).c_str(), &status) != 0) resolved.clear();

  std::string directory = resolved.empty() ? parts.driveRoot : Join(parts.driveRoot, resolved);
  for (size_t i = resolved.size(); i < parts.components.size(); ++i) {
    std::string component = parts.components[i];
    if (!EntryExists(directory + "/" + component)) {
      component = FindEntryIgnoringCase(directory, component);
      if (component.empty()) {
        resolved.insert(resolved.end(), parts.components.begin() + static_cast<ptrdiff_t>(i),
                        parts.components.end());
        break;
      }
    }
    resolved.push_back(component);
    directory += "/" + component;
  }
  return resolved;
}

}  // namespace

std::vector<std::string> ResolveComponents(const WindowsPathParts& parts) { return Resolve(parts, false); }

std::string NativePath(const std::string& windowsPath) {
  const WindowsPathParts parts = SplitWindowsPath(windowsPath);
  if (!parts.valid) return std::string();
  return JoinNative(parts, ResolveComponents(parts));
}

bool StatWindowsPath(const std::string& windowsPath, struct stat& status) {
  const WindowsPathParts parts = SplitWindowsPath(windowsPath);
  if (!parts.valid) return false;
  // A path spelt as it exists needs no resolving, and most are.
  if (::stat(JoinNative(parts, parts.components).c_str(), &status) == 0) return true;
  const int error = errno;
  const std::vector<std::string> resolved = Resolve(parts, !parts.trailingDelimiter);
  if (resolved == parts.components) {  // spelt as written after all, which stat has answered
    errno = error;
    return false;
  }
  return ::stat(JoinNative(parts, resolved).c_str(), &status) == 0;
}

std::string NativeTempDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string directory = tmpdir && tmpdir[0] == '/' ? tmpdir : "/tmp";
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

std::string WindowsPathOf(const std::string& nativePath) {
  std::string path = "Z:" + nativePath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

bool IsDriveRoot(const std::string& windowsPath) {
  const WindowsPathParts parts = SplitWindowsPath(windowsPath);
  return parts.valid && parts.components.empty();
}

}  // namespace platform::posix
