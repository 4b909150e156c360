// Parses large documents with this parser and object model beside expat, libxml2 and pugixml,
// and prints processor time and peak memory side by side. Every run is a process of its own,
// measured as a whole (user + system time, peak resident memory), so that no run inherits
// another's memory or warmed allocator.
//
//   xpbench [--mb N] [--dtd-mb N] [--utf16-mb N] [--rounds N] [--dir DIR]
//           [--only events,tree,check,expansion] [--documents mixed,dtd,utf16]
//
// Each comparison runs in rounds: a round runs every contender once, in an order that is
// reversed every other round, so that neighbours alternate. Ratios are taken within a round
// and the median over the rounds is printed; times are also given as best and median.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchDocuments.h"
#include "bench/ProcessMeasure.h"
#include "bench/Runners.h"

namespace {

/// One program run that a comparison times.
struct Contender {
  std::string name;
  std::vector<std::string> argv;
  bool readsCount;  ///< prints the count of events or nodes on standard output
};

struct Comparison {
  std::string title;
  std::vector<Contender> contenders;
  /// The contenders every other one is divided by, each a pair of ratio columns.
  std::vector<std::string> references;
};

struct Settings {
  int64_t mixedMb = 50;
  int64_t dtdMb = 20;
  int64_t utf16Mb = 20;
  int rounds = 5;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "xpbench";
  std::set<std::string> sections{"events", "tree", "check", "expansion"};
  std::set<std::string> documents{"mixed", "dtd", "utf16"};
};

std::filesystem::path ThisProgram() { return std::filesystem::read_symlink("/proc/self/exe"); }

/// A runner of this program, in a child process of its own.
Contender Internal(const std::string& runner, const std::string& path) {
  return {runner, {ThisProgram().string(), "--run", runner, path}, true};
}

/// Another program; its exit status says whether it read the document.
Contender External(const std::string& name, std::vector<std::string> argv) { return {name, std::move(argv), false}; }

/// xpcheck checking `path` for well-formedness, or validating it.
Contender Xpcheck(const std::string& path, bool validates) {
  const std::string program = (ThisProgram().parent_path() / "xpcheck").string();
  if (validates) return External("xpcheck", {program, path});
  return External("xpcheck", {program, "--no-validate", path});
}

// Child side: parse and print the count on standard output.
int RunOne(const std::string& runnerName, const std::string& path) {
  for (const bench::Runner& runner : bench::AllRunners()) {
    if (runnerName != runner.name) continue;
    const int64_t count = runner.parse(path);
    std::printf("%lld\n", static_cast<long long>(count));
    return count < 0 ? 1 : 0;
  }
  std::fprintf(stderr, "unknown runner %s\n", runnerName.c_str());
  return 2;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Best(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

/// The median over the rounds of a measure of contender `a` divided by that of `b`, over
/// the rounds in which both succeeded.
template <typename Measure>
double MedianRatio(const std::vector<bench::Measurement>& a, const std::vector<bench::Measurement>& b, Measure measure) {
  std::vector<double> ratios;
  for (size_t round = 0; round < a.size(); ++round) {
    if (a[round].ok && b[round].ok && measure(b[round]) > 0) ratios.push_back(measure(a[round]) / measure(b[round]));
  }
  return Median(ratios);
}

void RunComparison(const Comparison& comparison, int rounds) {
  const size_t n = comparison.contenders.size();
  std::vector<std::vector<bench::Measurement>> results(n);
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < n; ++k) {
      const size_t i = round % 2 == 0 ? k : n - 1 - k;
      const Contender& contender = comparison.contenders[i];
      results[i].push_back(bench::MeasureProcess(contender.argv, contender.readsCount, false));
    }
  }

  std::printf("\n%s (%d rounds)\n", comparison.title.c_str(), rounds);
  std::printf("  %-14s %9s %9s %9s %9s %10s", "contender", "cpu best", "cpu med", "wall best", "peak MiB", "count");
  for (const std::string& reference : comparison.references) {
    std::printf(" %16s %16s", ("cpu/" + reference).c_str(), ("mem/" + reference).c_str());
  }
  std::printf("\n");
  const auto indexOf = [&comparison](const std::string& name) {
    for (size_t i = 0; i < comparison.contenders.size(); ++i) {
      if (comparison.contenders[i].name == name) return i;
    }
    return comparison.contenders.size();
  };
  for (size_t i = 0; i < n; ++i) {
    std::vector<double> cpu, wall, peak;
    int64_t count = 0;
    for (const bench::Measurement& m : results[i]) {
      if (!m.ok) continue;
      cpu.push_back(m.cpuSeconds);
      wall.push_back(m.wallSeconds);
      peak.push_back(m.peakMiB);
      count = m.count;
    }
    std::printf("  %-14s", comparison.contenders[i].name.c_str());
    if (cpu.empty()) {
      std::printf(" %9s\n", "failed");
      continue;
    }
    std::printf(" %9.3f %9.3f %9.3f %9.1f %10lld", Best(cpu), Median(cpu), Best(wall), Median(peak),
                static_cast<long long>(count));
    for (const std::string& reference : comparison.references) {
      const size_t r = indexOf(reference);
      if (r == n || r == i) {
        std::printf(" %16s %16s", "", "");
        continue;
      }
      std::printf(" %16.2f %16.2f", MedianRatio(results[i], results[r], [](const bench::Measurement& m) { return m.cpuSeconds; }),
                  MedianRatio(results[i], results[r], [](const bench::Measurement& m) { return m.peakMiB; }));
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}

/// For documents that should be refused: how long each contender takes to stop, how much
/// memory it needs on the way, and whether it refused the document or hit the caps.
void RunExpansionCase(const std::string& title, const std::vector<Contender>& contenders) {
  std::printf("\n%s\n", title.c_str());
  std::printf("  %-14s %9s %9s  %s\n", "contender", "cpu s", "peak MiB", "outcome");
  for (const Contender& contender : contenders) {
    const bench::Measurement m = bench::MeasureProcess(contender.argv, contender.readsCount, true);
    const char* outcome = m.ok ? "parsed" : m.reported ? "refused" : "stopped by the caps";
    std::printf("  %-14s %9.3f %9.1f  %s\n", contender.name.c_str(), m.cpuSeconds, m.peakMiB, outcome);
    std::fflush(stdout);
  }
}

std::set<std::string> SplitList(const std::string& list) {
  std::set<std::string> items;
  std::stringstream stream(list);
  for (std::string item; std::getline(stream, item, ',');) items.insert(item);
  return items;
}

std::string SizeLabel(const std::string& path) {
  char label[32];
  std::snprintf(label, sizeof label, "%.1f MiB", static_cast<double>(std::filesystem::file_size(path)) / (1 << 20));
  return label;
}

/// The comparisons of one document: events, tree (and validation when `validates`), and
/// the command-line check beside xmllint's when `checks` (a validating one when `validates`).
void CompareOnDocument(const Settings& settings, const std::string& title, const std::string& path, bool validates,
                       bool checks) {
  const std::string heading = title + ", " + SizeLabel(path);
  if (settings.sections.count("events")) {
    RunComparison({heading + ": events, handlers that count",
                   {Internal("xpparser", path), Internal("expat", path), Internal("libxml2-sax", path)},
                   {"expat"}},
                  settings.rounds);
  }
  if (settings.sections.count("tree")) {
    Comparison tree{heading + ": the whole tree in memory; count = nodes",
                    {Internal("xp-tree", path), Internal("libxml2-tree", path), Internal("pugixml", path)},
                    {"libxml2-tree", "pugixml"}};
    if (validates) {
      tree.contenders.insert(tree.contenders.begin() + 1, Internal("xp-valid", path));
      tree.contenders.push_back(Internal("libxml2-valid", path));
      tree.references.push_back("xp-tree");
    }
    RunComparison(tree, settings.rounds);
  }
  if (checks && settings.sections.count("check")) {
    std::vector<std::string> xmllint{"xmllint", "--noout", path};
    if (validates) xmllint.insert(xmllint.begin() + 1, "--valid");
    RunComparison({heading + (validates ? ": validating" : ": well-formedness") + " check, whole programs",
                   {Xpcheck(path, validates), External("xmllint", std::move(xmllint))},
                   {"xmllint"}},
                  settings.rounds);
  }
}

void CompareOnExpansions(const Settings& settings) {
  const std::string laughs = (settings.dir / "laughs.xml").string();
  const std::string repeated = (settings.dir / "repeated-entity.xml").string();
  bench::WriteLaughsDocument(laughs);
  bench::WriteRepeatedEntityDocument(repeated, 200 * 1000, 20000);
  const auto contenders = [](const std::string& path) {
    return std::vector<Contender>{Internal("xpparser", path), Internal("xp-tree", path), Xpcheck(path, false),
                                  Internal("expat", path), Internal("libxml2-sax", path)};
  };
  std::printf("\nEntity expansion: every parser should stop early, in little memory "
              "(each process capped at 2 GiB and 30 s).\n");
  RunExpansionCase("billion laughs: 10 levels of 10 references, 3 GB expanded", contenders(laughs));
  RunExpansionCase("one 200 KB entity referenced 20,000 times, " + SizeLabel(repeated) + ", 4 GB expanded",
                   contenders(repeated));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--run") return RunOne(argv[2], argv[3]);

  Settings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--mb") settings.mixedMb = std::atoll(value.c_str());
    else if (option == "--dtd-mb") settings.dtdMb = std::atoll(value.c_str());
    else if (option == "--utf16-mb") settings.utf16Mb = std::atoll(value.c_str());
    else if (option == "--rounds") settings.rounds = std::max(1, std::atoi(value.c_str()));
    else if (option == "--dir") settings.dir = value;
    else if (option == "--only") settings.sections = SplitList(value);
    else if (option == "--documents") settings.documents = SplitList(value);
    else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      return 64;
    }
  }
  std::filesystem::create_directories(settings.dir);
  const auto document = [&settings](const std::string& name, int64_t mb, auto write) {
    const std::string path = (settings.dir / (name + "-" + std::to_string(mb) + "mb.xml")).string();
    if (!std::filesystem::exists(path)) write(path, mb << 20);
    return path;
  };
  if (settings.documents.count("mixed")) {
    const std::string path = document("mixed", settings.mixedMb, [](const std::string& p, int64_t bytes) {
      bench::WriteMixedDocument(p, bytes, bench::DocumentEncoding::kUtf8);
    });
    CompareOnDocument(settings, "element-heavy UTF-8", path, false, true);
  }
  if (settings.documents.count("dtd")) {
    const std::string path = document("dtd", settings.dtdMb, bench::WriteDtdDocument);
    CompareOnDocument(settings, "full internal DTD, defaulted attributes, internal entities", path, true, true);
  }
  if (settings.documents.count("utf16")) {
    const std::string path = document("mixed-utf16", settings.utf16Mb, [](const std::string& p, int64_t bytes) {
      bench::WriteMixedDocument(p, bytes, bench::DocumentEncoding::kUtf16LE);
    });
    CompareOnDocument(settings, "element-heavy UTF-16LE", path, false, false);
  }
  if (settings.sections.count("expansion")) CompareOnExpansions(settings);
  return 0;
}
