#include "ScreenGeometryBuild.h"

namespace plugin {

// TESSALOQUIN_GEOMETRY_ONE_QUAD: every frame one quad, as the plug-in drew
// before the rectangles (the benchmark's and the identity tests' comparison).
// TESSALOQUIN_GEOMETRY_SHRUNK_DISKS: the disks a tenth smaller and without their
// margins, the build that shows the identity tests see a missing margin.
// TESSALOQUIN_GEOMETRY_TILES_8, _16: other tile sizes, for the benchmark.
#if defined(TESSALOQUIN_GEOMETRY_ONE_QUAD)
const ScreenGeometryBuild screenGeometryBuild{.rectangles = false, .options = {}};
#elif defined(TESSALOQUIN_GEOMETRY_SHRUNK_DISKS)
const ScreenGeometryBuild screenGeometryBuild{.rectangles = true, .options = {.diskScale = 0.9, .margins = false}};
#elif defined(TESSALOQUIN_GEOMETRY_TILES_8)
const ScreenGeometryBuild screenGeometryBuild{.rectangles = true, .options = {.tileSize = 8}};
#elif defined(TESSALOQUIN_GEOMETRY_TILES_16)
const ScreenGeometryBuild screenGeometryBuild{.rectangles = true, .options = {.tileSize = 16}};
#else
const ScreenGeometryBuild screenGeometryBuild{.rectangles = true, .options = {}};
#endif

}  // namespace plugin
