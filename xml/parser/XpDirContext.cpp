#include "xml/parser/XpDirContext.h"

#include <algorithm>
#include <string_view>

#include "platform/FileSystem.h"
#include "runtime/Format.h"
#include "runtime/Quote.h"
#include "runtime/TextCompare.h"
#include "xml/base/XpExcept.h"

namespace xp {
namespace {

bool IsInternetKind(uint8_t kind) { return kind == dkHttp || kind == dkFtp; }

std::string Replaced(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

/// Splits `text` after the last of `delimiters`: the directory keeps the delimiter.
void SplitAfterLast(const std::string& text, const char* delimiters, std::string& dir, std::string& file) {
  const size_t last = text.find_last_of(delimiters);
  dir = last == std::string::npos ? std::string() : text.substr(0, last + 1);
  file = last == std::string::npos ? text : text.substr(last + 1);
}

/// A relative local path: no ":", a "\" somewhere, and not rooted at "\".
bool IsRelativeLocalPath(const std::string& text) {
  return text.find(':') == std::string::npos && text.find('\\') != std::string::npos && text[0] != '\\';
}

/// A path on a drive ("C:\\...") or rooted at "\\".
bool IsAbsoluteLocalPath(const std::string& path) {
  return (path.size() > 1 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

/// An https location keeps its scheme, so that names resolved against it ask for TLS too.
constexpr std::string_view kSecureScheme = "https://";

/// The host of an internet location "host/dir/" (or "https://host/dir/"), with the scheme.
std::string HostOf(const std::string& location) {
  const size_t hostStart = rt::StartsWithText(location, kSecureScheme) ? kSecureScheme.size() : 0;
  return location.substr(0, location.find('/', hostStart));
}

}  // namespace

TXpDirContext::TXpDirContext(const TXpBaseDirContext* base, const std::string& name) {
  if (name.empty()) return;
  if (rt::StartsWithText(name, "http://")) {
    kind_ = dkHttp;
    SplitLocation(name.substr(7), base);
    return;
  }
  if (rt::StartsWithText(name, kSecureScheme)) {
    kind_ = dkHttp;
    SplitLocation(std::string(kSecureScheme) + name.substr(kSecureScheme.size()), base);
    return;
  }
  if (rt::StartsWithText(name, "ftp://")) {
    kind_ = dkFtp;
    SplitLocation(name.substr(6), base);
    return;
  }
  std::string text = rt::StartsWithText(name, "file://") ? name.substr(7) : name;
  // "file:///C:/dir/doc.xml" names the drive path, not a path below the root.
  if (text.size() > 2 && text[0] == '/' && text[2] == ':') text.erase(0, 1);
  if (text.empty()) return;
  const bool internetBase = base != nullptr && IsInternetKind(base->Kind());

  // A host-absolute path below an internet source stays on that source's host.
  auto splitOnBaseHost = [&](const std::string& path) {
    kind_ = base->Kind();
    SplitLocation(HostOf(base->DirPart()) + path, base);
  };
  // A relative name: split with the transient kind, which joins it to the base.
  auto splitRelative = [&](uint8_t transientKind, const std::string& path, uint8_t finalKind) {
    kind_ = transientKind;
    SplitLocation(path, base);
    kind_ = finalKind;
  };

  if (text[0] == '/') {
    if (internetBase) {
      splitOnBaseHost(text);
    } else {
      kind_ = dkLocal;
      SplitLocation(Replaced(text, '/', '\\'), base);
    }
  } else if (text[0] == '.' || text.find('/') != std::string::npos) {
    if (internetBase)
      splitRelative(dkBelowInternet, text, base->Kind());
    else
      splitRelative(dkBelowLocal, Replaced(text, '/', '\\'), dkLocal);
  } else if (IsRelativeLocalPath(text)) {
    if (internetBase)
      splitRelative(dkBelowInternet, Replaced(text, '\\', '/'), base->Kind());
    else
      splitRelative(dkBelowLocal, text, dkLocal);
  } else if (internetBase) {
    if (text.size() > 1 && text[1] == ':') {
      throw EXpException(rt::Format(XpMessageA(XpMsg::CannotMixPaths), {rt::QuotedStr(text), base->DirPart()}));
    }
    const std::string path = Replaced(text, '\\', '/');
    if (path[0] == '/')
      splitOnBaseHost(path);
    else {
      kind_ = base->Kind();
      SplitLocation(path, base);
    }
  } else {
    kind_ = dkLocal;
    SplitLocation(text, base);
  }
}

void TXpDirContext::SplitLocation(const std::string& text, const TXpBaseDirContext* base) {
  const std::string baseDir = base != nullptr ? base->DirPart() : std::string();
  switch (kind_) {
    case dkLocal:
      SplitAfterLast(text, "\\:", dirPart_, filePart_);
      if (!dirPart_.empty() && dirPart_.back() != '\\') dirPart_ += '\\';
      if (dirPart_.empty()) dirPart_ = baseDir;
      break;
    case dkHttp:
    case dkFtp:
      SplitAfterLast(text, "/", dirPart_, filePart_);
      if (dirPart_.empty()) dirPart_ = baseDir;
      break;
    case dkBelowInternet:
      SplitAfterLast(text, "/", dirPart_, filePart_);
      if (base != nullptr) dirPart_ = baseDir + dirPart_;
      break;
    case dkBelowLocal:
      SplitAfterLast(text, "\\", dirPart_, filePart_);
      // A drive or rooted path written with "/" ("C:/data/") is already complete.
      if (IsAbsoluteLocalPath(dirPart_)) break;
      if (base != nullptr) {
        dirPart_ = baseDir + dirPart_;
      } else {
        std::string current = platform::CurrentDirectory();
        if (!current.empty() && current.back() != '\\') current += '\\';
        dirPart_ = current + dirPart_;
      }
      break;
    default:
      break;
  }
}

}  // namespace xp
