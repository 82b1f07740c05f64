// velkor: the desktop configurator.

#include "program.h"

int main(int argc, char** argv) {
  return velkor::app::RunDesktopProgram(argc, argv, velkor::Variant::Current, "velkor");
}
