// The xmlinstaller executable: runs the install script named on the command line.
#include <string>
#include <vector>

#include "installer/ProgramEntry.h"

int main(int argc, char** argv) {
  return inst::RunInstallerProgram(
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
