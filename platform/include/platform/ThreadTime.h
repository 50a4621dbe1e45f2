// CPU time of the calling thread, for the host side of a frame without the
// driver's rasterizer threads. One file a platform.
#pragma once

namespace platform {

// In microseconds, from an arbitrary start.
double threadMicroseconds();

}  // namespace platform
