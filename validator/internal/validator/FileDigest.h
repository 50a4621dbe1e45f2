// The identity of a plug-in file in a report: its size and SHA-256, so that a
// CI log names exactly the build that was validated.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Result.h"

namespace validator {

// SHA-256 of `bytes`, as 64 lowercase hexadecimal digits.
std::string sha256Hex(const std::string& bytes);

struct FileDigest {
  uint64_t size = 0;
  std::string sha256;
};

// The digest of the file at `path`; a failure with a one-line reason when the
// file cannot be read.
platform::Result<FileDigest> digestFile(const std::string& path);

}  // namespace validator
