// Writing a picture as a Portable Float Map: RGB 32-bit floats, unclamped.
#pragma once

#include <string>

#include "Picture.h"

// Colour PFM ("PF") in the machine's byte order (scale -1 for little-endian), rows bottom first as the format
// stores them; alpha is dropped. False and a one-line reason in `error` on failure.
bool writePfm(const std::string& path, const host::Picture& picture, std::string& error);
