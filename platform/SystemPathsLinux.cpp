/*
 * Finds the running executable through the kernel's /proc link, without throwing: a failed read
 * gives an empty path.
 */
#include <system_error>

#include "platform/SystemPaths.h"

namespace platform {

std::filesystem::path executablePath() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
}

std::string defaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

}  // namespace platform
