/*
 * Reads catalog entry files and answers entity lookups from them. The constructor turns each
 * configured path into a file: URI. Resolve walks that list through Consult, which loads each file
 * once through Load and ReadCatalogFile, runs a lookup on its entries and follows its nextCatalog
 * files when the lookup is not final. While a file is parsed, TCatalogReader keeps a stack of
 * scopes so that every entry's target is made absolute against the xml:base in force. Match
 * applies the entry kinds in their fixed order and hands delegations back to Consult, while
 * consulting_ breaks loops between files.
 */
#include "xml/catalog/XpCatalog.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/CodePage.h"
#include "xml/base/XpExcept.h"
#include "xml/parser/XpParser.h"

namespace xp {
namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

/// The length of the URI's scheme ("file" in "file:///x"), 0 when it has none. A single
/// letter before ":" is a drive, not a scheme.
size_t SchemeLength(const std::u16string& uri) {
  size_t length = 0;
  // The first character must be a letter; after it, digits and "+", "-" or "." are also taken, so
  // a leading digit gives length 0.
  while (length < uri.size() && (IsAsciiLetter(uri[length]) || (length > 0 && (uri[length] == u'+' ||
                                                                              uri[length] == u'-' ||
                                                                              uri[length] == u'.' ||
                                                                              (uri[length] >= u'0' && uri[length] <= u'9')))))
    ++length;
  return length >= 2 && length < uri.size() && uri[length] == u':' ? length : 0;
}

bool StartsWith(const std::u16string& text, const std::u16string& start) {
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

/// The path with its "." and ".." segments removed, as RFC 3986 does.
std::u16string RemoveDotSegments(const std::u16string& path) {
  std::vector<std::u16string> segments;
  size_t at = 0;
  // A leading "/" is skipped so that the first segment is not an empty one; it is put back when
  // the result is built.
  const bool absolute = !path.empty() && path[0] == u'/';
  if (absolute) at = 1;
  bool endsInDirectory = false;
  // Using "<=" lets a trailing "/" yield a final empty segment, so "a/b/" keeps its slash. An
  // empty path yields one empty segment and returns "".
  while (at <= path.size()) {
    const size_t slash = std::min(path.find(u'/', at), path.size());
    const std::u16string segment = path.substr(at, slash - at);
    // Each segment overwrites the flag, so only the last one counts. "/a/b/.." pops "b" and
    // becomes "/a/" rather than "/a".
    endsInDirectory = segment == u"." || segment == u"..";
    if (segment == u"..") {
      // A ".." with nothing left to remove is dropped, so "/../x" gives "/x".
      if (!segments.empty()) segments.pop_back();
    } else if (segment != u".") {
      segments.push_back(segment);
    }
    at = slash + 1;
  }
  std::u16string result = absolute ? u"/" : u"";
  for (size_t i = 0; i < segments.size(); ++i) result += (i > 0 ? u"/" : u"") + segments[i];
  if (endsInDirectory && !result.empty() && result.back() != u'/') result += u'/';
  return result;
}

/// Public identifiers compare with their whitespace runs collapsed to one space and trimmed.
std::u16string NormalizePublicId(const std::u16string& id) {
  std::u16string result;
  bool pendingSpace = false;
  for (const char16_t c : id) {
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      // The space is only pending once text has been written and is written only before the next
      // character. Leading and trailing runs therefore vanish: "  -//A \t B\n" gives "-//A B".
      pendingSpace = !result.empty();
    } else {
      if (pendingSpace) result += u' ';
      pendingSpace = false;
      result += c;
    }
  }
  return result;
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

/// The local path a file: URI names ("file:///usr/x%20y" is /usr/x y, "file:///C:/x" C:\x),
/// or empty for any other URI.
std::string LocalPathOf(const std::u16string& uri) {
  // Only the lowercase "file" scheme is taken; "FILE:" and every other scheme give an empty path.
  if (SchemeLength(uri) != 4 || uri.compare(0, 5, u"file:") != 0) return {};
  std::u16string path = uri.substr(5);
  // An authority is accepted only when it is empty or exactly "localhost"; any other host gives an
  // empty result.
  if (StartsWith(path, u"//")) {
    const size_t slash = path.find(u'/', 2);
    const std::u16string host = path.substr(2, slash == std::u16string::npos ? std::u16string::npos : slash - 2);
    if (!host.empty() && host != u"localhost") return {};
    path = slash == std::u16string::npos ? u"/" : path.substr(slash);
  }
  // %XX escapes stand for bytes of the UTF-8 form.
  std::string bytes;
  // Escapes are decoded on the system-encoded bytes, each valid %XX becoming one byte. A "%"
  // without two hex digits after it is copied as it stands: "x%20y" gives "x y", and "x%2" stays
  // "x%2".
  const std::string utf8 = platform::WideToSystem(path);
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '%' && i + 2 < utf8.size() && HexValue(utf8[i + 1]) >= 0 && HexValue(utf8[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(utf8[i + 1]) * 16 + HexValue(utf8[i + 2]));
      i += 2;
    } else {
      bytes += utf8[i];
    }
  }
  // A drive path is written as Windows writes it.
  if (bytes.size() >= 3 && bytes[0] == '/' && IsAsciiLetter(static_cast<char16_t>(bytes[1])) && bytes[2] == ':') {
    bytes.erase(0, 1);
    std::replace(bytes.begin(), bytes.end(), '/', '\\');
  }
  return bytes;
}

/// The attributes of one element of a catalog, by name.
using TAttributes = std::map<std::u16string, std::u16string>;

/// Turns the elements of one catalog file into entries: the base and preference of each
/// element come from its own xml:base and prefer attributes or from its parent's.
class TCatalogReader {
 public:
  // The bottom scope carries the file's own URI as base and prefer="public" as the default.
  // EndElement never pops it, so scopes_.back() always exists.
  explicit TCatalogReader(const std::u16string& uri) { scopes_.push_back({uri, true}); }

  // Collects attributes that the next StartElement reads and then clears, so the parser must
  // report an element's attributes before its start.
  void Attribute(const std::u16string& name, const std::u16string& value) { attributes_[name] = value; }
  void StartElement(const std::u16string& name);
  void EndElement() {
    if (scopes_.size() > 1) scopes_.pop_back();
  }
  // Moves the entries out, so it gives them once. Only a completed parse reaches it, which is what
  // sets readable.
  TXpCatalogFile Take() {
    file_.readable = true;
    return std::move(file_);
  }

 private:
  struct TScope {
    std::u16string base;
    bool preferPublic;
  };
  void Add(TXpCatalogEntry::Kind kind, const char16_t* matchAttribute, const char16_t* targetAttribute);

  std::vector<TScope> scopes_;
  TAttributes attributes_;
  TXpCatalogFile file_;
};

void TCatalogReader::StartElement(const std::u16string& name) {
  // A copy of the parent's scope, so an element without its own xml:base or prefer inherits both
  // from the parent.
  TScope scope = scopes_.back();
  if (const auto base = attributes_.find(u"xml:base"); base != attributes_.end())
    scope.base = ResolveUriReference(scope.base, base->second);
  if (const auto prefer = attributes_.find(u"prefer"); prefer != attributes_.end()) {
    // Any prefer value other than "public" or "system" leaves the inherited preference as it was.
    if (prefer->second == u"public") scope.preferPublic = true;
    if (prefer->second == u"system") scope.preferPublic = false;
  }
  // A scope is pushed for every element, known or not, so each EndElement pops the scope of its
  // own element.
  scopes_.push_back(std::move(scope));
  using Kind = TXpCatalogEntry::Kind;
  // For each element name this gives the kind, the attribute matched and the attribute holding the
  // target. nextCatalog has no match attribute, so its match stays empty.
  static const std::map<std::u16string, std::pair<Kind, std::pair<const char16_t*, const char16_t*>>> kinds = {
      {u"system", {Kind::System, {u"systemId", u"uri"}}},
      {u"rewriteSystem", {Kind::RewriteSystem, {u"systemIdStartString", u"rewritePrefix"}}},
      {u"delegateSystem", {Kind::DelegateSystem, {u"systemIdStartString", u"catalog"}}},
      {u"public", {Kind::Public, {u"publicId", u"uri"}}},
      {u"delegatePublic", {Kind::DelegatePublic, {u"publicIdStartString", u"catalog"}}},
      {u"uri", {Kind::Uri, {u"name", u"uri"}}},
      {u"nextCatalog", {Kind::NextCatalog, {nullptr, u"catalog"}}},
  };
  if (const auto kind = kinds.find(name); kind != kinds.end())
    Add(kind->second.first, kind->second.second.first, kind->second.second.second);
  // The attributes of this element must not leak into the next one.
  attributes_.clear();
}

void TCatalogReader::Add(TXpCatalogEntry::Kind kind, const char16_t* matchAttribute, const char16_t* targetAttribute) {
  const auto target = attributes_.find(targetAttribute);
  const auto match = matchAttribute != nullptr ? attributes_.find(matchAttribute) : attributes_.end();
  // An element that lacks its target, or lacks a required match attribute, adds no entry and gives
  // no warning.
  if (target == attributes_.end() || (matchAttribute != nullptr && match == attributes_.end())) return;
  const bool isPublic = kind == TXpCatalogEntry::Kind::Public || kind == TXpCatalogEntry::Kind::DelegatePublic;
  std::u16string matched = match != attributes_.end() ? match->second : std::u16string();
  // Public identifiers are normalised when loaded, so Match compares two normalised forms.
  if (isPublic) matched = NormalizePublicId(matched);
  // scopes_.back() is the scope StartElement has just pushed, so the element's own xml:base
  // already applies to its target.
  file_.entries.push_back(
      {kind, std::move(matched), ResolveUriReference(scopes_.back().base, target->second), scopes_.back().preferPublic});
}

/// The catalogs of the file's `kind` delegation entries whose start string begins `id`,
/// longest start string first, each once.
std::vector<std::u16string> DelegatesFor(const TXpCatalogFile& file, TXpCatalogEntry::Kind kind,
                                         const std::u16string& id, bool systemIdGiven) {
  std::vector<const TXpCatalogEntry*> matching;
  for (const TXpCatalogEntry& entry : file.entries) {
    // A delegatePublic entry whose prefer is "system" is left out when a system identifier was
    // also given.
    if (entry.kind == kind && StartsWith(id, entry.match) && (kind != TXpCatalogEntry::Kind::DelegatePublic ||
                                                               entry.preferPublic || !systemIdGiven))
      matching.push_back(&entry);
  }
  // A stable sort keeps document order among start strings of equal length.
  std::stable_sort(matching.begin(), matching.end(),
                   [](const TXpCatalogEntry* a, const TXpCatalogEntry* b) { return a->match.size() > b->match.size(); });
  std::vector<std::u16string> catalogs;
  for (const TXpCatalogEntry* entry : matching) {
    // Only the first and longest appearance of a catalog is kept. Entries "-//A"→c1, "-//A//B"→c2
    // and "-//A//B"→c1 give c2 then c1.
    if (std::find(catalogs.begin(), catalogs.end(), entry->target) == catalogs.end()) catalogs.push_back(entry->target);
  }
  return catalogs;
}

}  // namespace

std::u16string ResolveUriReference(const std::u16string& base, const std::u16string& reference) {
  // A reference that has its own scheme is already absolute and is returned unchanged.
  if (SchemeLength(reference) > 0) return reference;
  const size_t scheme = SchemeLength(base);
  // The prefix includes the colon, such as "file:"; rest is everything after it.
  const std::u16string prefix = base.substr(0, scheme + 1);
  std::u16string rest = base.substr(scheme + 1);
  std::u16string authority;
  if (StartsWith(rest, u"//")) {
    const size_t slash = std::min(rest.find(u'/', 2), rest.size());
    authority = rest.substr(0, slash);
    rest = rest.substr(slash);
  }
  // A network-path reference keeps only the base's scheme.
  if (StartsWith(reference, u"//")) return prefix + reference;
  if (reference.empty()) return base;
  // An absolute path keeps the base's scheme and authority but not its path.
  if (reference[0] == u'/') return prefix + authority + RemoveDotSegments(reference);
  const size_t lastSlash = rest.rfind(u'/');
  const std::u16string directory = lastSlash == std::u16string::npos ? std::u16string() : rest.substr(0, lastSlash + 1);
  return prefix + authority + RemoveDotSegments(directory + reference);
}

std::u16string CatalogFileUri(const std::string& pathOrUri) {
  const std::u16string wide = platform::SystemToWide(pathOrUri);
  // A string with a scheme of two or more letters is taken as a URI; "C:\x" has a single letter
  // and is treated as a path.
  if (SchemeLength(wide) > 0) return wide;
  std::error_code error;
  // A relative path is made absolute against the current directory. If that fails, the string is
  // used as given.
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(pathOrUri), error);
  // generic_string uses "/" separators, so a drive path comes out as "C:/x".
  std::string path = error ? pathOrUri : absolute.generic_string();
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  std::string escaped;
  for (const char c : path) {
    if (c == '%') escaped += "%25";
    else if (c == ' ') escaped += "%20";
    else escaped += c;
  }
  return u"file://" + platform::SystemToWide(escaped);
}

TXpCatalogFile ReadCatalogFile(const std::u16string& uri, const TXpCatalogResolver::TWarning& warn) {
  const std::string display = platform::WideToSystem(uri);
  const std::string path = LocalPathOf(uri);
  // A file that is not local is not read; its empty result is cached by Load, so this warning
  // appears once.
  if (path.empty()) {
    warn("catalog " + display + " is not a local file; skipped");
    return {};
  }
  TCatalogReader reader(uri);
  TXpParser parser(nullptr);
  // The catalog's own DTD and external entities are never read: they may be remote.
  parser.OnDTDExternalStart = [](rt::TObject*, std::u16string& file) { file.clear(); };
  parser.OnResolveEntity = [](rt::TObject*, const std::u16string&, const std::u16string&, const std::u16string&,
                              std::u16string& location) { location.clear(); };
  parser.OnAttribute = [&reader](rt::TObject*, const std::u16string& name, const std::u16string& value, bool) {
    reader.Attribute(name, value);
  };
  parser.OnStartElement = [&reader](rt::TObject*, const std::u16string& name) { reader.StartElement(name); };
  parser.OnEndElement = [&reader](rt::TObject*, const std::u16string&) { reader.EndElement(); };
  std::string problem;
  try {
    // The first error line the parser collected names the failure; "not read" stands in when there
    // is none.
    if (!parser.ParseSource(path)) problem = parser.ErrorLines().Count() > 0 ? parser.ErrorLines()[0] : "not read";
  } catch (const std::exception& error) {
    // Exceptions are caught here so that a broken catalog only produces a warning.
    problem = parser.ErrorLines().Count() > 0 ? parser.ErrorLines()[0] : error.what();
  }
  // On failure the entries gathered so far are dropped, so a half-read file contributes nothing.
  if (!problem.empty()) {
    warn("catalog " + display + " could not be read (" + problem + "); skipped");
    return {};
  }
  return reader.Take();
}

TXpCatalogResolver::TXpCatalogResolver(const std::vector<std::string>& catalogs, TWarning warn)
    : warn_(std::move(warn)) {
  // Every entry is converted once, so the cache and the loop check both key on the URI form.
  for (const std::string& catalog : catalogs) catalogs_.push_back(CatalogFileUri(catalog));
}

std::vector<std::string> TXpCatalogResolver::DefaultCatalogs(const char* environment) {
  // Without the variable, the single system catalog is used. A set but empty variable gives an
  // empty list.
  if (environment == nullptr) return {"/etc/xml/catalog"};
  std::vector<std::string> files;
  const std::string list = environment;
  for (size_t at = 0; at < list.size();) {
    // Splits on spaces, tabs and newlines; runs of them produce no empty names, so "a  b" gives
    // "a" and "b".
    const size_t end = std::min(list.find_first_of(" \t\n", at), list.size());
    if (end > at) files.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return files;
}

std::u16string TXpCatalogResolver::Resolve(const std::u16string& publicId, const std::u16string& systemId) {
  const std::u16string normalizedPublicId = NormalizePublicId(publicId);
  // The first pass matches the external identifier through system, rewrite, delegate and public
  // entries.
  std::u16string uri = Consult(catalogs_, [&](const TXpCatalogFile& file) {
    return Match(file, normalizedPublicId, systemId);
  }).uri;
  // uri entries are tried only when the first pass found nothing, and they compare the system
  // identifier exactly, unnormalised.
  if (uri.empty() && !systemId.empty()) {
    uri = Consult(catalogs_, [&](const TXpCatalogFile& file) {
      TOutcome outcome;
      for (const TXpCatalogEntry& entry : file.entries) {
        if (entry.kind == TXpCatalogEntry::Kind::Uri && entry.match == systemId) return TOutcome{true, entry.target};
      }
      return outcome;
    }).uri;
  }
  const std::string path = LocalPathOf(uri);
  // A file: result becomes a local path, and any other URI is returned as it is. An empty result
  // stays empty, because LocalPathOf("") is empty.
  return path.empty() ? uri : platform::SystemToWide(path);
}

TXpCatalogResolver::TOutcome TXpCatalogResolver::Match(const TXpCatalogFile& file, const std::u16string& publicId,
                                                       const std::u16string& systemId) {
  using Kind = TXpCatalogEntry::Kind;
  // A delegation decides: the delegated catalogs alone are consulted, with the one identifier.
  const auto delegate = [this](std::vector<std::u16string> catalogs, const std::u16string& byPublicId,
                               const std::u16string& bySystemId) {
    TOutcome outcome = Consult(catalogs, [&](const TXpCatalogFile& delegated) {
      return Match(delegated, byPublicId, bySystemId);
    });
    outcome.final = true;
    return outcome;
  };
  if (!systemId.empty()) {
    const TXpCatalogEntry* rewrite = nullptr;
    for (const TXpCatalogEntry& entry : file.entries) {
      // An exact system entry wins at once, the first in document order.
      if (entry.kind == Kind::System && entry.match == systemId) return {true, entry.target};
      // The longest matching start string is kept; on equal lengths the earlier entry stays.
      if (entry.kind == Kind::RewriteSystem && StartsWith(systemId, entry.match) &&
          (rewrite == nullptr || entry.match.size() > rewrite->match.size()))
        rewrite = &entry;
    }
    if (rewrite != nullptr) return {true, rewrite->target + systemId.substr(rewrite->match.size())};
    std::vector<std::u16string> delegates = DelegatesFor(file, Kind::DelegateSystem, systemId, true);
    // The delegated catalogs are asked about the system identifier alone; the public identifier is
    // dropped.
    if (!delegates.empty()) return delegate(std::move(delegates), std::u16string(), systemId);
  }
  if (!publicId.empty()) {
    for (const TXpCatalogEntry& entry : file.entries) {
      // A public entry applies when its scope prefers public, or when no system identifier was
      // given.
      if (entry.kind == Kind::Public && entry.match == publicId && (entry.preferPublic || systemId.empty()))
        return {true, entry.target};
    }
    std::vector<std::u16string> delegates = DelegatesFor(file, Kind::DelegatePublic, publicId, !systemId.empty());
    if (!delegates.empty()) return delegate(std::move(delegates), publicId, std::u16string());
  }
  // A result that is not final lets Consult go on to this file's nextCatalog entries and then to
  // the next file.
  return {};
}

TXpCatalogResolver::TOutcome TXpCatalogResolver::Consult(const std::vector<std::u16string>& files,
                                                         const TLookup& lookup) {
  for (const std::u16string& uri : files) {
    if (consulting_.count(uri) > 0) continue;  // a loop back to a file being consulted
    // The reference stays valid while nested Consult calls load more files, because std::map
    // insertions do not move existing elements.
    const TXpCatalogFile& file = Load(uri);
    // The file is marked only while its lookup and its nextCatalog files run, so only a file on
    // the current path counts as a loop. The same file reached later by another route is consulted
    // again.
    consulting_.insert(uri);
    TOutcome outcome = lookup(file);
    // An unreadable file has no entries, so it yields nothing and has no nextCatalog files to
    // follow.
    if (!outcome.final) {
      std::vector<std::u16string> next;
      for (const TXpCatalogEntry& entry : file.entries) {
        if (entry.kind == TXpCatalogEntry::Kind::NextCatalog) next.push_back(entry.target);
      }
      outcome = Consult(next, lookup);
    }
    consulting_.erase(uri);
    if (outcome.final) return outcome;
  }
  return {};
}

const TXpCatalogFile& TXpCatalogResolver::Load(const std::u16string& uri) {
  auto found = loaded_.find(uri);
  // Failures are cached too, so each URI is read at most once and its warning is given once.
  if (found == loaded_.end()) found = loaded_.emplace(uri, ReadCatalogFile(uri, warn_)).first;
  return found->second;
}

}  // namespace xp
