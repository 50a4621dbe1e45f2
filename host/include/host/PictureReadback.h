// Reading a render target back as a picture, averaged down when it was drawn larger.
#pragma once

#include <functional>

#include "host/Picture.h"
#include "host/RenderTarget.h"

namespace host {

// Hears how many of the picture's rows are read, as the reading goes.
using ReadProgress = std::function<void(int rowsDone, int rowsTotal)>;

// The target's pixels with every `factor` x `factor` block averaged into one
// (box filter), so a target drawn at K times the size gives a smooth picture of
// the size wanted. `factor` must divide the target's width and height; 1 reads
// the pixels as they are. The target is read a band of rows at a time, so a
// large target needs no second copy of itself in memory; `onRows` (may be
// empty) hears after each band.
Picture readPicture(const RenderTarget& target, int factor = 1, const ReadProgress& onRows = {});

}  // namespace host
