/*
 * Reports no version for any path, without looking at the file.
 */
#include "platform/LibraryFileVersion.h"

namespace platform {

std::optional<LibraryFileVersion> readLibraryFileVersion(const std::string&) { return std::nullopt; }

}  // namespace platform
