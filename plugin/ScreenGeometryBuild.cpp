#include "ScreenGeometryBuild.h"

namespace plugin {

// TESSALOQUIN_GEOMETRY_ONE_QUAD: every frame one quad, as the plug-in drew
// before the rectangles (the benchmark's and the identity tests' comparison).
// TESSALOQUIN_GEOMETRY_SHRUNK_DISKS: the disks a tenth smaller and without their
// margins, the build that shows the identity tests see a missing margin.
// TESSALOQUIN_GEOMETRY_TILE_SIZE=<pixels>: another tile size, for the
// benchmark (bench/CMakeLists.txt lists the sizes it compares).
#if defined(TESSALOQUIN_GEOMETRY_ONE_QUAD)
const ScreenGeometryBuild screenGeometryBuild{.rectangles = false, .options = {}};
#elif defined(TESSALOQUIN_GEOMETRY_SHRUNK_DISKS)
const ScreenGeometryBuild screenGeometryBuild{.rectangles = true, .options = {.diskScale = 0.9, .margins = false}};
#elif defined(TESSALOQUIN_GEOMETRY_TILE_SIZE)
const ScreenGeometryBuild screenGeometryBuild{.rectangles = true,
                                              .options = {.tileSize = TESSALOQUIN_GEOMETRY_TILE_SIZE}};
#else
const ScreenGeometryBuild screenGeometryBuild{.rectangles = true, .options = {}};
#endif

}  // namespace plugin
