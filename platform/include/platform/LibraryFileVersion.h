// A library file's version resource: what Windows shows in the file's properties.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct LibraryFileVersion {
  std::string fileNumbers;  // the fixed part's file version, such as "1.0.0.0"
  std::string productName;  // the strings of the resource's first translation
  std::string productVersion;
  std::string fileVersion;
};

// The version resource of the library at `path`; nothing when it has none.
// Linux libraries carry no such resource: there the answer is always nothing
// (DynamicLibraryPosix.cpp).
std::optional<LibraryFileVersion> readLibraryFileVersion(const std::string& path);

}  // namespace platform
