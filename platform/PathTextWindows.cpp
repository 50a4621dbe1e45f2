/*
 * Converts between UTF-8 text and paths, which Windows holds as UTF-16.
 */
#include "platform/PathText.h"

namespace platform {

std::filesystem::path pathOf(const std::string& text) { return std::filesystem::u8path(text); }

std::string textOf(const std::filesystem::path& path) { return path.u8string(); }

}  // namespace platform
