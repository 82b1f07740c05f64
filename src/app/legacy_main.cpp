// velkor-legacy: the desktop configurator for panel software older than 3.20.

#include "program.h"

int main(int argc, char** argv) {
  return velkor::app::RunDesktopProgram(argc, argv, velkor::Variant::Legacy, "velkor-legacy");
}
