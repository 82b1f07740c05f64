#pragma once
// What both desktop programs do from their entry to the end of the event
// loop; they differ only in which program the window is.

#include "host/variant.h"

namespace velkor::app {

// `name`: the program's installed name, which ties its windows to its menu
// entry. Returns the event loop's exit code.
int RunDesktopProgram(int argc, char** argv, Variant variant, const char* name);

}  // namespace velkor::app
