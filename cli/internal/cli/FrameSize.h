// Picture sizes as the command line gives them: WIDTHxHEIGHT, or the name of
// a common one.
#pragma once

#include <string>
#include <vector>

#include "platform/Result.h"

namespace cli {

struct FrameSize {
  int width = 0;
  int height = 0;
};

struct NamedSize {
  const char* name;
  FrameSize size;
};

// 720p (1280x720), 1080p (1920x1080), 4k (3840x2160), vertical (1080x1920, for
// phones) and square (1080x1080).
const std::vector<NamedSize>& namedSizes();

// "1920x1080" (an x or X between, each side from 1 to `largest`) or a name of
// `namedSizes`, in any case; otherwise a failure whose message says what is
// accepted.
platform::Result<FrameSize> parseFrameSize(const std::string& text, int largest);

// "WIDTHxHEIGHT or a name: 720p (1280x720), ...", for help and messages.
std::string frameSizeForms();

}  // namespace cli
