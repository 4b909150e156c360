/*
 * Times one program run: the child sets optional limits, redirects its output and execs the
 * command, while the parent drains the child's standard output and then reaps it with wait4. The
 * resource usage from wait4 gives processor time and peak memory, and the exit status and printed
 * count decide whether the run succeeded.
 */
#include "bench/ProcessMeasure.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

[[noreturn]] void ExecChild(const std::vector<std::string>& argv, int outputFd, bool capped) {
  if (capped) {
    // 2 << 30 is 2 GiB of address space; past 30 s of processor time the kernel signals the
    // process, so it does not end with an exit status.
    const rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
    const rlimit cpu{30, 30};
    ::setrlimit(RLIMIT_AS, &memory);
    ::setrlimit(RLIMIT_CPU, &cpu);
  }
  // Without a pipe, outputFd is -1, so standard output goes to /dev/null along with standard
  // error.
  const int devNull = ::open("/dev/null", O_WRONLY);
  ::dup2(outputFd >= 0 ? outputFd : devNull, STDOUT_FILENO);
  ::dup2(devNull, STDERR_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  // Status 127 marks a failed exec, which counts as not reported when no count is read.
  std::_Exit(127);
}

}  // namespace

Measurement MeasureProcess(const std::vector<std::string>& argv, bool readsCount, bool capped) {
  int pipeFds[2] = {-1, -1};
  if (readsCount && ::pipe(pipeFds) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    if (readsCount) ::close(pipeFds[0]);
    ExecChild(argv, pipeFds[1], capped);
  }
  std::string output;
  // The write end must be closed before reading, or read never sees end of file; draining before
  // wait4 keeps the child from blocking on a full pipe.
  if (readsCount) {
    ::close(pipeFds[1]);
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<size_t>(got));
    ::close(pipeFds[0]);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;

  Measurement m;
  long long count = 0;
  const bool exited = WIFEXITED(status);
  m.reported = readsCount ? std::sscanf(output.c_str(), "%lld", &count) == 1 : exited && WEXITSTATUS(status) != 127;
  m.ok = exited && WEXITSTATUS(status) == 0 && m.reported;
  m.count = count;
  m.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  m.wallSeconds = wall.count();
  // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB.
  m.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return m;
}

}  // namespace bench
