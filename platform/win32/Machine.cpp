#include "platform/Machine.h"

namespace platform {

// The machine is the computer the program runs on, which is always there.
std::string SettleMachine() { return std::string(); }

}  // namespace platform
