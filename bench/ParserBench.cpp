// Parses large documents with this parser, expat and libxml2 and prints time and peak memory
// side by side. Each parse runs in a fresh process of this program, so that its peak
// resident memory is its own.
//
//   xpbench [--mb N] [--dtd-mb N] [--dir DIR]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchDocuments.h"
#include "bench/Runners.h"

namespace {

struct Measurement {
  bool ok = false;
  int64_t events = 0;
  double seconds = 0;
  double peakMb = 0;
};

// Child side: parse and print "events seconds" on standard output.
int RunOne(const std::string& parserName, const std::string& path) {
  for (const bench::Runner& runner : bench::AllRunners()) {
    if (parserName != runner.name) continue;
    const auto start = std::chrono::steady_clock::now();
    const int64_t events = runner.parse(path);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%lld %.6f\n", static_cast<long long>(events), elapsed.count());
    return events < 0 ? 1 : 0;
  }
  std::fprintf(stderr, "unknown parser %s\n", parserName.c_str());
  return 2;
}

/// Runs one parse in a child process; `contained` caps the child's address space and CPU
/// time, for documents that a parser without defences would expand without end.
Measurement Measure(const std::string& parserName, const std::string& path, bool contained = false) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    if (contained) {
      const rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
      const rlimit cpu{30, 30};
      ::setrlimit(RLIMIT_AS, &memory);
      ::setrlimit(RLIMIT_CPU, &cpu);
    }
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execl("/proc/self/exe", "xpbench", "--run", parserName.c_str(), path.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(pipeFds[1]);
  std::string output;
  char chunk[256];
  for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<size_t>(got));
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Measurement m;
  long long events = 0;
  // A parse that fails still reports how long it took.
  const bool reported = std::sscanf(output.c_str(), "%lld %lf", &events, &m.seconds) == 2;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && reported;
  m.events = events;
  m.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return m;
}

void Report(const std::string& label, const std::string& path, const std::vector<bench::Runner>& runners) {
  const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  std::printf("\n%s (%.1f MB)\n", label.c_str(), megabytes);
  std::printf("  %-12s %10s %10s %12s %12s\n", "parser", "seconds", "MB/s", "peak MB", "events");
  for (const bench::Runner& runner : runners) {
    const Measurement m = Measure(runner.name, path);
    if (!m.ok) {
      std::printf("  %-12s %10s\n", runner.name, "failed");
      continue;
    }
    std::printf("  %-12s %10.3f %10.1f %12.1f %12lld\n", runner.name, m.seconds, megabytes / m.seconds, m.peakMb,
                static_cast<long long>(m.events));
  }
}

/// For documents that should be refused: how long each parser takes to stop, how much
/// memory it needs on the way, and whether it refused the document or hit the caps.
void ReportBomb(const std::string& label, const std::string& path) {
  std::printf("\n%s\n", label.c_str());
  std::printf("  %-12s %10s %12s  %s\n", "parser", "seconds", "peak MB", "outcome");
  for (const bench::Runner& runner : bench::EventRunners()) {
    const Measurement m = Measure(runner.name, path, true);
    const char* outcome = m.ok ? "parsed" : m.seconds > 0 ? "refused" : "stopped by the caps";
    std::printf("  %-12s %10.3f %12.1f  %s\n", runner.name, m.seconds, m.peakMb, outcome);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--run") return RunOne(argv[2], argv[3]);

  int64_t mixedMb = 50;
  int64_t dtdMb = 20;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "xpbench";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--mb") mixedMb = std::atoll(argv[i + 1]);
    else if (option == "--dtd-mb") dtdMb = std::atoll(argv[i + 1]);
    else if (option == "--dir") dir = argv[i + 1];
  }
  std::filesystem::create_directories(dir);
  const std::string mixed = (dir / ("mixed-" + std::to_string(mixedMb) + "mb.xml")).string();
  const std::string utf16 = (dir / ("mixed-" + std::to_string(mixedMb) + "mb-utf16.xml")).string();
  const std::string dtd = (dir / ("dtd-" + std::to_string(dtdMb) + "mb.xml")).string();
  if (!std::filesystem::exists(mixed)) bench::WriteMixedDocument(mixed, mixedMb << 20);
  if (!std::filesystem::exists(utf16)) bench::WriteUtf16Copy(mixed, utf16);
  if (!std::filesystem::exists(dtd)) bench::WriteDtdDocument(dtd, dtdMb << 20);

  std::printf("Event parsing: each parser reports every event to a handler that counts it.\n");
  Report("UTF-8, attributes, text, comments, CDATA, references", mixed, bench::EventRunners());
  Report("the same document in UTF-16LE", utf16, bench::EventRunners());
  Report("internal subset declaring every element and attribute, internal entities", dtd, bench::EventRunners());

  std::printf("\nTree building: the whole document in memory; \"events\" counts its nodes.\n");
  Report("UTF-8, attributes, text, comments, CDATA, references", mixed, bench::TreeRunners());
  Report("internal subset declaring every element and attribute, validated", dtd, bench::ValidatingRunners());

  const std::string laughs = (dir / "laughs.xml").string();
  const std::string quadratic = (dir / "quadratic.xml").string();
  bench::WriteLaughsDocument(laughs);
  bench::WriteQuadraticDocument(quadratic, 50000, 5000);
  std::printf("\nEntity expansion bombs: every parser should stop early, in little memory.\n");
  ReportBomb("billion laughs: 10 levels of 10 references, 3 GB expanded", laughs);
  ReportBomb("one 50 KB entity referenced 5000 times, 250 MB expanded", quadratic);
  return 0;
}
