// The extension of a file name, as the tool tells its kinds of file apart (a
// PNG, a video, a preset) whatever the case the name is written in.
#pragma once

#include <string>

namespace platform {

// Lower-case extension with the dot ("clip.MP4" gives ".mp4"), empty when none.
std::string extensionOf(const std::string& path);

}  // namespace platform
