// The main of every unit-test program: GoogleTest's own, with two additions for the runs
// under Wine (scripts/wine-run).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
  // Written as it comes, so that a program that dies still shows what it printed.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // Tells the runner that the program started: one that fails without this line was never
  // started by Wine, and only such a run may be started again.
  if (const char* marker = std::getenv("XP_TEST_STARTED")) std::ofstream(marker) << "started\n";
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
