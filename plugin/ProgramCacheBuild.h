// Whether and how a build of the plug-in draws with programs specialised to
// the settings in use (ProgramCache.h). Each plug-in library compiles
// ProgramCacheBuild.cpp with its choice.
#pragma once

#include "plugin/ProgramCache.h"

namespace plugin {

struct ProgramCacheBuild {
  bool specialised;  // false: every frame with the general program
  ProgramCachePolicy policy;
};

extern const ProgramCacheBuild programCacheBuild;

}  // namespace plugin
