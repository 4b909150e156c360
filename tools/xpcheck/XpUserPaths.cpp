/*
 * Rewrites the file names in xpcheck messages back into the user's own spelling. The constructor
 * works out, once, the processor's name for the document and its directory and the command line's
 * spelling of that directory. File maps one processor name through those three strings, falling
 * back to platform::UserPath. InText and QuotedLocation find single-quoted spans in a message and
 * pass each local path through File.
 */
#include "tools/xpcheck/XpUserPaths.h"

#include <algorithm>

#include "platform/UserPath.h"
#include "xml/parser/XpDirContext.h"

namespace xp {

// The context is built with a null base, so the document is resolved on its own. Only a local
// document sets the two directories; for an http or ftp document sourceDirectory_ stays empty, and
// File then sends every name but the document itself to platform::UserPath.
TXpUserPaths::TXpUserPaths(std::string document) : document_(std::move(document)) {
  const TXpDirContext context(nullptr, document_);
  sourceDocument_ = context.SourceName();
  if (context.Kind() != dkLocal) return;
  sourceDirectory_ = context.DirPart();
  const size_t lastDelimiter = document_.find_last_of("/\\:");
  // The user's directory keeps its final delimiter: "docs/a.xml" gives "docs/", "C:a.xml" gives
  // "C:", and a bare "a.xml" gives "".
  userDirectory_ = lastDelimiter == std::string::npos ? std::string() : document_.substr(0, lastDelimiter + 1);
}

std::string TXpUserPaths::File(const std::string& source) const {
  if (source == sourceDocument_) return document_;
  // A source outside the document's directory, or any source when the document is not local, gets
  // the machine's form of its path.
  if (sourceDirectory_.empty() || !source.starts_with(sourceDirectory_)) return platform::UserPath(source);
  // For example, sourceDirectory_ "\home\me\", source "\home\me\sub\b.dtd" and userDirectory_
  // "docs/" give rest "sub\b.dtd" and then "docs/sub/b.dtd".
  std::string rest = source.substr(sourceDirectory_.size());
  // The rest is written with the delimiter the user wrote the directory with.
  if (userDirectory_.ends_with('/')) std::replace(rest.begin(), rest.end(), '\\', '/');
  return userDirectory_ + rest;
}

std::string TXpUserPaths::InText(const std::string& text) const {
  std::string result;
  size_t done = 0;
  // Each search starts after the last closing quote, so quotes pair up in order from the left.
  for (size_t open = text.find('\''); open != std::string::npos; open = text.find('\'', done)) {
    const size_t close = text.find('\'', open + 1);
    // An opening quote with no partner is copied, with everything after it, by the final append.
    if (close == std::string::npos) break;
    const std::string quoted = text.substr(open + 1, close - open - 1);
    // This copies the text since the previous pair, including the opening quote.
    result.append(text, done, open + 1 - done);
    // Quoted text that is not a local path, such as a name or an internet location, is copied
    // unchanged.
    result += IsLocalPath(quoted) ? File(quoted) : quoted;
    result += '\'';
    done = close + 1;
  }
  return result + text.substr(done);
}

std::string TXpUserPaths::QuotedLocation(const std::string& text) const {
  const size_t open = text.find('\'');
  // When there is no opening quote, close is npos too, so the empty answer below covers both
  // cases.
  const size_t close = open == std::string::npos ? open : text.find('\'', open + 1);
  if (close == std::string::npos) return std::string();
  const std::string quoted = text.substr(open + 1, close - open - 1);
  if (IsLocalPath(quoted)) return File(quoted);
  // Quoted text that is neither a local path nor a location with "://" gives the empty answer.
  return quoted.find("://") != std::string::npos ? quoted : std::string();
}

bool TXpUserPaths::IsLocalPath(const std::string& quoted) {
  // The processor's local paths always contain a backslash. A quoted bare file name therefore does
  // not count as a local path and is left as written.
  return quoted.find('\\') != std::string::npos && quoted.find("://") == std::string::npos;
}

}  // namespace xp
