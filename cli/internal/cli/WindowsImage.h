// What can be read from a Windows program or DLL (a PE image) without loading
// it: the machine it is built for, its exports and its version resource. On
// Linux the tool reads a Windows plug-in this way, as it cannot load one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/LibraryFileVersion.h"
#include "platform/Result.h"

namespace cli {

struct WindowsImage {
  uint16_t machineCode = 0;
  std::string machine;  // "x86-64", "x86 (32-bit)", "ARM64"... or "unknown"
  bool isLibrary = false;
  bool is64Bit = false;  // PE32+ rather than PE32
  std::vector<std::string> exports;
  std::optional<platform::LibraryFileVersion> version;
};

// Whether `bytes` begin as a PE image: "MZ", and "PE\0\0" where the DOS header points.
bool looksLikeWindowsImage(const std::vector<uint8_t>& bytes);

// The image in `bytes`; a failure saying what is wrong when its headers,
// exports or version resource lie outside the file or contradict it.
platform::Result<WindowsImage> readWindowsImage(const std::vector<uint8_t>& bytes);

// The first bytes of the file at `path` are enough to tell a PE image:
// whether the file is one (false when it cannot be read).
bool isWindowsImageFile(const std::string& path);
// Whether this build's tool loads Windows images (the Windows tool's does):
// where it does not, a Windows plug-in is described instead of loaded
// (platform::loaderTakesWindowsImages).
bool loadsWindowsImages();

// The file at `path` read whole; a failure naming the file when it cannot be.
platform::Result<WindowsImage> readWindowsImageFile(const std::string& path);

// One line saying to load `path`, a Windows image, with the Windows tool.
std::string windowsImageHint(const std::string& path, const WindowsImage& image);

}  // namespace cli
