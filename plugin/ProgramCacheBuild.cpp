#include "ProgramCacheBuild.h"

namespace plugin {

// TESSALOQUIN_PROGRAMS_GENERAL: the general program alone (the full-evaluation
// reference, and the benchmark's comparison).
// TESSALOQUIN_PROGRAMS_AT_ONCE: the program of the frame's settings built in the
// frame and drawn with at once, from the first frame (the identity tests).
// TESSALOQUIN_PROGRAMS_KIND_ONLY: only the kind fixed (the benchmark).
#if defined(TESSALOQUIN_PROGRAMS_GENERAL)
const ProgramCacheBuild programCacheBuild{.specialised = false, .policy = {}};
#elif defined(TESSALOQUIN_PROGRAMS_AT_ONCE)
const ProgramCacheBuild programCacheBuild{.specialised = true,
                                          .policy = {.stableFrames = 0, .buildAtOnce = true, .choices = {}}};
#elif defined(TESSALOQUIN_PROGRAMS_KIND_ONLY)
const ProgramCacheBuild programCacheBuild{
    .specialised = true,
    .policy = {.choices = {
                   .kind = true, .filled = false, .palette = false, .chaos = false, .trails = false, .folds = false}}};
#else
const ProgramCacheBuild programCacheBuild{.specialised = true, .policy = {}};
#endif

}  // namespace plugin
