// Where the running tool is: the plug-in it loads by default and its shipped
// presets are found beside it.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Path of the running executable; empty when the system does not tell.
std::filesystem::path executablePath();

// The folder of this executable; empty when the system does not tell.
std::string toolFolder();

}  // namespace platform
