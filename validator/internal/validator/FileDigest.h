// The identity of a plug-in file in a report: its size and SHA-256, so that a
// CI log names exactly the build that was validated.
#pragma once

#include <cstdint>
#include <string>

namespace validator {

// SHA-256 of `bytes`, as 64 lowercase hexadecimal digits.
std::string sha256Hex(const std::string& bytes);

struct FileDigest {
  uint64_t size = 0;
  std::string sha256;
};

// False and a one-line reason in `error` when the file cannot be read.
bool digestFile(const std::string& path, FileDigest& digest, std::string& error);

}  // namespace validator
