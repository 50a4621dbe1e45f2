/*
 * Looks up the uniforms that carry a frame's layer bounds and sends the bounds to them. The
 * locations belong to the program they were found in, so upload must be given that same program.
 */
#include "plugin/LayerReachUniforms.h"

#include <GL/glew.h>

#include "plugin/LayerReach.h"

namespace plugin {

LayerReachUniforms LayerReachUniforms::find(unsigned int program) {
  LayerReachUniforms uniforms;
  uniforms.slotReach = glGetUniformLocation(program, "slotReach");
  uniforms.slotReachCount = glGetUniformLocation(program, "slotReachCount");
  uniforms.layerReach = glGetUniformLocation(program, "layerReach");
  uniforms.layersPerSlot = glGetUniformLocation(program, "layersPerSlot");
  uniforms.slotsAlwaysDrawn = glGetUniformLocation(program, "slotsAlwaysDrawn");
  return uniforms;
}

void LayerReachUniforms::upload(unsigned int program, const LayerReach& reach) const {
  // Only the bounds in use: the slots that may pass the count gate, and
  // their layers when there are trails.
  if (reach.slotCount > 0) glProgramUniform4fv(program, slotReach, reach.slotCount, &reach.slotBounds[0][0]);
  // Sent even when 0: a program keeps its uniform values between frames, so an earlier frame's
  // count would otherwise stay in force.
  glProgramUniform1i(program, slotReachCount, reach.slotCount);
  if (reach.layersPerSlot > 1 && reach.slotCount > 0)
    glProgramUniform4fv(program, layerReach, reach.slotCount * LayerReach::maxLayersPerSlot, &reach.layerBounds[0][0]);
  glProgramUniform1i(program, layersPerSlot, reach.layersPerSlot);
  glProgramUniform1ui(program, slotsAlwaysDrawn, reach.slotsAlwaysDrawn);
}

}  // namespace plugin
