// The tool keeps every path as text in a std::string, which is UTF-8 on
// Windows (the tool's manifest makes UTF-8 its code page, so that its command
// line, its file calls and its output are UTF-8) and the file system's own
// bytes on POSIX. std::filesystem::path made from such a string reads it in
// the code page of the C library on Windows, which mangles every name outside
// ASCII: these two make paths from text and text from paths for the platform.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

std::filesystem::path pathOf(const std::string& text);
std::string textOf(const std::filesystem::path& path);

}  // namespace platform
