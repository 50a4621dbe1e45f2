#include "plugin/FrameUniforms.h"

#include <GL/glew.h>

#include "plugin/ParameterTable.h"

namespace plugin {

FrameUniformLocations FrameUniformLocations::find(unsigned int program) {
  FrameUniformLocations locations;
  locations.time = glGetUniformLocation(program, "time");
  locations.resolution = glGetUniformLocation(program, "resolution");
  locations.viewportOrigin = glGetUniformLocation(program, "viewportOrigin");
  locations.layerReach = LayerReachUniforms::find(program);
  return locations;
}

void uploadFrameUniforms(unsigned int program, const FrameUniformLocations& locations,
                         const FrameUniformValues& values) {
  glProgramUniform1f(program, locations.time, values.time);
  glProgramUniform2f(program, locations.resolution, values.width, values.height);
  // The picture is centred in the viewport wherever the host placed it.
  glProgramUniform2f(program, locations.viewportOrigin, values.originX, values.originY);
  // The sixteen parameter uniforms are looked up by name at every frame, by
  // design: only the clock, the viewport and the bounds have cached locations
  // (the host side's cost per frame is measured with these look-ups).
  for (uint32_t index = 0; index < parameter::count; ++index) {
    const GLint location = glGetUniformLocation(program, parameterTable[index].uniformName);
    glProgramUniform1f(program, location, values.params[index]);
  }
  if (values.reach != nullptr && locations.layerReach.present()) locations.layerReach.upload(program, *values.reach);
}

}  // namespace plugin
