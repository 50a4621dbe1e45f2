#include "ffgl/FFGLGlVersion.h"

#include <cctype>

namespace {

// Reads the decimal number at `text`, moving past it; -1 when no digit is there.
int readNumber(const char*& text) {
  if (!std::isdigit(static_cast<unsigned char>(*text))) return -1;
  int value = 0;
  while (std::isdigit(static_cast<unsigned char>(*text))) {
    if (value > 100000) return -1;
    value = value * 10 + (*text++ - '0');
  }
  return value;
}

}  // namespace

bool ffglGlVersionAtLeast(const char* version, int major, int minor) {
  if (version == nullptr) return false;
  // Desktop OpenGL's text starts with the version itself: "<major>.<minor>[.<release>] <vendor>".
  const char* at = version;
  const int foundMajor = readNumber(at);
  if (foundMajor < 0 || *at++ != '.') return false;
  const int foundMinor = readNumber(at);
  if (foundMinor < 0) return false;
  return foundMajor > major || (foundMajor == major && foundMinor >= minor);
}
