#include <cstdlib>

#include "FontFace.h"

std::string defaultFontPath() {
  // Windows names its own folder in SystemRoot.
  const char* windows = std::getenv("SystemRoot");
  return std::string(windows != nullptr && *windows != '\0' ? windows : "C:\\Windows") + "\\Fonts\\arial.ttf";
}
