/*
 * Gives a path's extension in lower case with its dot: "a/B.PNG" gives ".png", and a name without
 * one gives an empty string.
 */
#include "platform/FileExtension.h"

#include <cctype>
#include <filesystem>

#include "platform/PathText.h"

namespace platform {

std::string extensionOf(const std::string& path) {
  std::string extension = textOf(pathOf(path).extension());
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace platform
