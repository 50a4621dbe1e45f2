// Places the system decides: where the running tool is (the plug-in it loads
// by default and its shipped presets are found beside it), and the font it
// draws labels with when none is named.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Path of the running executable; empty when the system does not tell.
std::filesystem::path executablePath();

// The folder of this executable; empty when the system does not tell.
std::string toolFolder();

// The font used when none is named: DejaVu Sans from Debian's fonts-dejavu-core
// on Linux, Arial from the Windows fonts folder on Windows.
std::string defaultFontPath();

}  // namespace platform
