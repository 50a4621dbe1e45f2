#include "platform/PathText.h"

namespace platform {

// The bytes as they are: a name need not be UTF-8.
std::filesystem::path pathOf(const std::string& text) { return std::filesystem::path(text); }

std::string textOf(const std::filesystem::path& path) { return path.string(); }

}  // namespace platform
