// A linked picture program and where its per-frame uniforms are: the general
// program of an instance or one specialised to the settings in use
// (ProgramCache.h). Each frame draws with one of them, taken as a value.
#pragma once

#include "plugin/LayerReachUniforms.h"

struct PictureProgram {
  unsigned int name = 0;
  int timeLocation = -1;
  int resolutionLocation = -1;
  int viewportOriginLocation = -1;
  LayerReachUniforms layerReach;

  // The locations in the linked program `name`.
  static PictureProgram locate(unsigned int name);
};
