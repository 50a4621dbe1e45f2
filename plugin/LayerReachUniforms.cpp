#include "plugin/LayerReachUniforms.h"

#include <GL/glew.h>

#include "plugin/LayerReach.h"

LayerReachUniforms LayerReachUniforms::find(unsigned int program) {
  LayerReachUniforms uniforms;
  uniforms.slotReach = glGetUniformLocation(program, "slotReach");
  uniforms.slotReachCount = glGetUniformLocation(program, "slotReachCount");
  uniforms.layerReach = glGetUniformLocation(program, "layerReach");
  uniforms.layersPerSlot = glGetUniformLocation(program, "layersPerSlot");
  uniforms.slotsAlwaysDrawn = glGetUniformLocation(program, "slotsAlwaysDrawn");
  return uniforms;
}

void LayerReachUniforms::upload(const LayerReach& reach) const {
  // Only the bounds in use: the slots that may pass the count gate, and
  // their layers when there are trails.
  if (reach.slotCount > 0) glUniform4fv(slotReach, reach.slotCount, &reach.slotBounds[0][0]);
  glUniform1i(slotReachCount, reach.slotCount);
  if (reach.layersPerSlot > 1 && reach.slotCount > 0)
    glUniform4fv(layerReach, reach.slotCount * LayerReach::maxLayersPerSlot, &reach.layerBounds[0][0]);
  glUniform1i(layersPerSlot, reach.layersPerSlot);
  glUniform1ui(slotsAlwaysDrawn, reach.slotsAlwaysDrawn);
}
