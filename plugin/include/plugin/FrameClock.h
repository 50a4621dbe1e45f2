// The plug-in's animation clock: it counts the frames an instance has drawn,
// not seconds, so that it neither drifts nor stops however long one runs.
#pragma once

#include <cstdint>

namespace plugin {

// The clock moves this far at every frame drawn.
inline constexpr double frameTimeStep = 0.016;
// The clock after `frames` frames, computed in double from the frame count.
constexpr double clockAfter(uint64_t frames) { return static_cast<double>(frames) * frameTimeStep; }
// What the program's float `time` receives after `frames` frames: the clock, rounded once.
constexpr float timeUniformAfter(uint64_t frames) { return static_cast<float>(clockAfter(frames)); }

}  // namespace plugin
