// TXpCatalogResolver: finds local copies of DTDs and entities through XML catalogs, the
// entry files of the OASIS XML Catalogs standard that /etc/xml/catalog and the files it
// delegates to are written in.
//
// Entries understood, in a catalog or group element (other elements are skipped):
//   system, rewriteSystem, delegateSystem   by system identifier
//   public, delegatePublic                  by public identifier (whitespace normalised)
//   uri                                     by the system identifier taken as a URI, when
//                                           the external identifier matched nothing
//   nextCatalog                             further entry files, consulted when this one has
//                                           no match
// with the prefer attribute ("public" by default) and xml:base. An external identifier is
// resolved as the standard orders it: in each file its system entries, the longest
// rewriteSystem, the delegateSystem catalogs (longest start first, and only those), then
// the same for the public identifier, then the nextCatalog files; then the next file of
// the list.
//
// Entry files are read with this project's own parser, without their DTD, each once, and
// only from file: URIs or local paths. A file that cannot be read is skipped with one
// warning; a file met again while it is being consulted (a loop of nextCatalog or delegate
// entries) is skipped silently. Nothing here raises for a bad catalog.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "xml/objmodel/XpEntityResolver.h"

namespace xp {

/// One entry of a catalog file, its URIs made absolute against the entry's base.
struct TXpCatalogEntry {
  enum class Kind { System, RewriteSystem, DelegateSystem, Public, DelegatePublic, Uri, NextCatalog };
  Kind kind;
  std::u16string match;   ///< the identifier, start string or name matched; empty for nextCatalog
  std::u16string target;  ///< the URI, rewrite prefix or catalog
  bool preferPublic;      ///< public entries also apply when a system identifier is given
};

/// The entries of one catalog file in document order; empty when it could not be read.
struct TXpCatalogFile {
  bool readable = false;
  std::vector<TXpCatalogEntry> entries;
};

class TXpCatalogResolver : public TXpEntityResolver {
 public:
  using TWarning = std::function<void(const std::string& message)>;

  /// Consults `catalogs` (local paths or file: URIs) in order; `warn` hears of each file that
  /// cannot be read, once.
  TXpCatalogResolver(const std::vector<std::string>& catalogs, TWarning warn);

  /// The location of a local copy: a local path for a file: URI, any other URI as it stands;
  /// empty when no catalog names one.
  std::u16string Resolve(const std::u16string& publicId, const std::u16string& systemId) override;

  /// The catalog files of XML_CATALOG_FILES (space-separated) when `environment` is set, else
  /// the system's /etc/xml/catalog.
  static std::vector<std::string> DefaultCatalogs(const char* environment);

 private:
  /// What consulting catalog files came to: a location, or nothing, which is final after a
  /// delegation (its catalogs alone decide) and lets the next file be consulted otherwise.
  struct TOutcome {
    bool final = false;
    std::u16string uri;
  };
  /// Looks in one file's own entries.
  using TLookup = std::function<TOutcome(const TXpCatalogFile&)>;
  /// `lookup` in each of `files` in turn, each followed by its nextCatalog files.
  TOutcome Consult(const std::vector<std::u16string>& files, const TLookup& lookup);
  /// The external identifier in one file's entries, delegations followed.
  TOutcome Match(const TXpCatalogFile& file, const std::u16string& publicId, const std::u16string& systemId);
  const TXpCatalogFile& Load(const std::u16string& file);

  std::vector<std::u16string> catalogs_;
  TWarning warn_;
  std::map<std::u16string, TXpCatalogFile> loaded_;
  /// The files being consulted, outermost first; one met again is a loop.
  std::set<std::u16string> consulting_;
};

/// Reads the catalog file at `uri` (a file: URI); `warn` hears why it cannot be read.
TXpCatalogFile ReadCatalogFile(const std::u16string& uri, const TXpCatalogResolver::TWarning& warn);

/// `reference` made absolute against the absolute URI `base`, dot segments removed.
std::u16string ResolveUriReference(const std::u16string& base, const std::u16string& reference);

/// A local path or URI as an absolute URI: a path becomes a file: URI.
std::u16string CatalogFileUri(const std::string& pathOrUri);

}  // namespace xp
