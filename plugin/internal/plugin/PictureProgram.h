// A linked picture program and where its per-frame uniforms are: the general
// program of an instance or one specialised to the settings in use
// (ProgramCache.h). Each frame draws with one of them, taken as a value.
#pragma once

#include "plugin/FrameUniforms.h"

namespace plugin {

struct PictureProgram {
  unsigned int name = 0;
  FrameUniformLocations uniforms;

  // The locations in the linked program `name`.
  static PictureProgram locate(unsigned int name);
};

}  // namespace plugin
