// What `render` hands an effect or a mixer to draw from: the picture of
// --input, or a test card of the frame's size, as each input the plug-in needs.
#pragma once

#include <string>

#include "host/OffscreenRenderer.h"
#include "host/PluginLibrary.h"

namespace cli {

// Gives `renderer` its inputs and returns the line that says what they are
// (empty when the plug-in takes none and none was given). Throws
// CommandFailure: usage status for an --input that cannot be read or a
// plug-in that takes no input.
std::string feedRenderInputs(const host::PluginLibrary& plugin, const std::string& inputPath, int width, int height,
                             host::OffscreenRenderer& renderer);

}  // namespace cli
