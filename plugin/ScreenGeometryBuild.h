// How a build of the plug-in draws its frames: the full program over the
// rectangles its shapes can reach and a background program over the rest
// (ScreenReach.h), or the full program over one quad. Each plug-in library
// compiles ScreenGeometryBuild.cpp with its choice.
#pragma once

#include "plugin/ScreenReach.h"

namespace plugin {

struct ScreenGeometryBuild {
  bool rectangles;
  ScreenReachOptions options;
};

extern const ScreenGeometryBuild screenGeometryBuild;

}  // namespace plugin
