// xpcheck: runs the XML processor over one file and prints what it sees.
//
//   xpcheck [--no-validate] [--canonical] [--raw] [--explain] [--nonet] [--timeouts C,S]
//           [--catalog CATALOG]... [--no-catalog] FILE
//       loads FILE into the object model and validates it against its DTD; each violation
//       prints "Error Code N: name" on standard error, as the installer words it.
//       --explain starts each violation and parse error with its place, "FILE:LINE:COL: ", and
//       ends a violation with what its code means (XpReport.h).
//       --canonical prints the loaded document on standard output in the canonical form of
//       the W3C test suite. --no-validate checks well-formedness only: it builds no tree
//       (unless --canonical prints it) and leaves out a DTD that cannot be had with a
//       warning, as such a check needs none.
//       The DTD and external entities are first looked up in XML catalogs: those listed in
//       XML_CATALOG_FILES (separated by spaces), else /etc/xml/catalog. --catalog consults
//       CATALOG before those; --no-catalog leaves them out. A catalog that cannot be read is
//       skipped with a warning.
//   xpcheck --events [--raw] [--explain] [--nonet] [--timeouts C,S] FILE
//       every parser event, one line each, on standard output; sources are read as named,
//       without catalogs
//   xpcheck --version
//       the product's version
//
// --raw keeps character data as written instead of trimmed and collapsed. --nonet fetches
// nothing over http or ftp: such a reference fails at once. --timeouts C,S waits C seconds for
// a connection and S for a server that stops sending (10,30 without it). A parse error
// prints the error lines on standard error with exit status 1; violations give status 2;
// otherwise the status is 0. Wrong usage exits with status 64. Messages name files as the
// command line did, and on POSIX systems by POSIX paths (XpUserPaths.h).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/IntConv.h"
#include "runtime/ProductVersion.h"
#include "tools/xpcheck/XpCanonical.h"
#include "tools/xpcheck/XpEventLog.h"
#include "tools/xpcheck/XpReport.h"
#include "xml/catalog/XpCatalog.h"
#include "xml/objmodel/XpObjModel.h"
#include "xml/parser/XpInet.h"

namespace {

constexpr std::string_view kUsage =
    "usage: xpcheck [--no-validate] [--canonical] [--raw] [--explain] [--nonet] [--timeouts C,S]\n"
    "               [--catalog CATALOG]... [--no-catalog] FILE\n"
    "       xpcheck --events [--raw] [--explain] [--nonet] [--timeouts C,S] FILE\n"
    "       xpcheck --version\n";
constexpr int kWrongUsage = 64;

struct Options {
  bool events = false;
  bool raw = false;
  bool validate = true;
  bool canonical = false;
  bool explain = false;
  bool network = true;
  platform::InternetTimeouts timeouts = xp::kXpNetworkTimeouts;
  bool systemCatalogs = true;
  std::vector<std::string> catalogs;
  std::string file;
};

/// Reads "CONNECT,STALL", two numbers of seconds above 0, into `timeouts`.
bool ReadTimeouts(std::string_view text, platform::InternetTimeouts& timeouts) {
  const size_t comma = text.find(',');
  int32_t connect = 0;
  int32_t stall = 0;
  if (comma == std::string_view::npos || !rt::TryStrToInt(text.substr(0, comma), connect) ||
      !rt::TryStrToInt(text.substr(comma + 1), stall) || connect <= 0 || stall <= 0) {
    return false;
  }
  timeouts = {std::chrono::seconds(connect), std::chrono::seconds(stall)};
  return true;
}

/// Standard output, written in large blocks: a big document prints millions of lines.
class BufferedOutput {
 public:
  BufferedOutput() { buffer_.reserve(kBlock + 1024); }
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;
  ~BufferedOutput() { Flush(); }

  void WriteLine(const std::string& line) {
    buffer_ += line;
    buffer_ += '\n';
    if (buffer_.size() >= kBlock) Flush();
  }
  void Flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    std::fflush(stdout);
    buffer_.clear();
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  std::string buffer_;
};

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
}

int PrintEvents(const Options& options) {
  BufferedOutput output;
  xp::TXpParser parser(nullptr);
  parser.SetNormalizeData(!options.raw);
  parser.SetRaiseErrors(true);
  xp::AttachEventLog(parser, [&output](const std::string& line) { output.WriteLine(line); });
  const xp::TXpCheckReport report(options.file, options.explain);
  try {
    if (parser.ParseSource(options.file)) return 0;
    output.Flush();
    PrintLines(report.FailureLines(parser.ErrorLines(), nullptr));
  } catch (const xp::EXpException& failure) {
    // A failure that the parser did not list is not the document's.
    if (parser.ErrorLines().Count() == 0) throw;
    output.Flush();
    PrintLines(report.FailureLines(parser.ErrorLines(), &failure));
  }
  return 1;
}

/// Loads the file as the installer would, then validates it.
int CheckDocument(const Options& options) {
  std::vector<std::string> catalogs = options.catalogs;
  if (options.systemCatalogs) {
    for (std::string& catalog : xp::TXpCatalogResolver::DefaultCatalogs(std::getenv("XML_CATALOG_FILES")))
      catalogs.push_back(std::move(catalog));
  }
  xp::TXpCatalogResolver resolver(catalogs, [](const std::string& warning) {
    std::fprintf(stderr, "%s\n", xp::WarningLine(warning).c_str());
  });
  const xp::TXpCheckReport report(options.file, options.explain);
  xp::TXpObjModel model(nullptr);
  model.SetNormalizeData(!options.raw);
  model.SetEntityResolver(&resolver);
  model.SetRaiseErrors(true);
  model.SetTrackPositions(options.explain && options.validate);
  if (!options.validate) {
    // A check of well-formedness alone needs no DTD, as XML does not oblige a processor that
    // does not validate to read one; a DTD that is there is still read, for its entities
    // and defaults.
    model.SkipMissingExternalSubset([&report](const std::u16string& message) {
      std::fprintf(stderr, "%s\n", report.SkippedDtdLine(message).c_str());
    });
  }
  // A check of well-formedness alone builds no tree.
  const bool buildTree = options.validate || options.canonical;
  try {
    if (!(buildTree ? model.LoadSource(options.file) : model.CheckSource(options.file))) {
      PrintLines(report.FailureLines(model.ErrorList(), nullptr));
      return 1;
    }
  } catch (const std::exception& failure) {
    PrintLines(report.FailureLines(model.ErrorList(), &failure));
    return 1;
  }
  // The tree stays until the process ends, which takes its memory back at once: freeing it
  // node by node would take a tenth of the whole check. It stays reachable, so no leak
  // check counts it.
  [[maybe_unused]] static xp::TXpDocument* const kept = xp::TXpNodeRef<xp::TXpDocument>::Share(model.DocumentNode()).Detach();
  if (options.canonical) {
    const std::string canonical = xp::CanonicalXml(*model.DocumentNode());
    std::fwrite(canonical.data(), 1, canonical.size(), stdout);
  }
  if (!options.validate) return 0;
  std::vector<std::string> violations;
  model.OnInvalidDocument = [&violations, &report, &model](rt::TObject*, int code, xp::TXpNode* node, bool&) {
    violations.push_back(report.ViolationLine(model, code, node));
  };
  const bool valid = model.Validate();
  PrintLines(violations);
  return valid ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("xpcheck %s\n", rt::kProductVersion);
    return 0;
  }
  Options options;
  bool wrongUsage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--events")
      options.events = true;
    else if (argument == "--raw")
      options.raw = true;
    else if (argument == "--no-validate")
      options.validate = false;
    else if (argument == "--canonical")
      options.canonical = true;
    else if (argument == "--explain")
      options.explain = true;
    else if (argument == "--nonet")
      options.network = false;
    else if (argument == "--timeouts")
      wrongUsage |= i + 1 == argc || !ReadTimeouts(argv[++i], options.timeouts);
    else if (argument == "--no-catalog")
      options.systemCatalogs = false;
    else if (argument == "--catalog" && i + 1 < argc)
      options.catalogs.emplace_back(argv[++i]);
    else if (options.file.empty() && !argument.starts_with("--"))
      options.file = argument;
    else
      wrongUsage = true;
  }
  if (options.events && (options.canonical || !options.validate || !options.catalogs.empty() ||
                         !options.systemCatalogs))
    wrongUsage = true;
  if (wrongUsage || options.file.empty()) {
    std::fputs(kUsage.data(), stderr);
    return kWrongUsage;
  }
  xp::SetNetworkAccess(options.network);
  xp::SetNetworkTimeouts(options.timeouts);
  try {
    return options.events ? PrintEvents(options) : CheckDocument(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
