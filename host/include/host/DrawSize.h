// The size the frames of a run that nobody keeps are drawn at.
#pragma once

namespace host {

// OnePixel: into a 1x1 target, which brings the clock forward at the cost of
// one pixel a frame. Full: at the picture's size, as the kept frames are.
enum class DrawSize { OnePixel, Full };

}  // namespace host
