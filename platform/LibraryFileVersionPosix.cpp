#include "LibraryFileVersion.h"

std::optional<LibraryFileVersion> readLibraryFileVersion(const std::string&) { return std::nullopt; }
