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

// The tool as it was started, for a command line that starts it again from
// any folder: `argv0` made absolute against `startFolder` when it names a
// path (holds a folder separator), else `executable` (a bare name was found
// on PATH, which another shell may not have). Empty when neither is known.
std::string toolAsStarted(const std::string& argv0, const std::filesystem::path& startFolder,
                          const std::filesystem::path& executable);

// The font used when none is named: DejaVu Sans from Debian's fonts-dejavu-core
// on Linux, Arial from the Windows fonts folder on Windows.
std::string defaultFontPath();

}  // namespace platform
