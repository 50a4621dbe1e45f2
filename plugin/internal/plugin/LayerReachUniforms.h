// Where the fragment program receives the layer bounds (LayerReach.h), and
// their upload: the plug-in's per-frame draw and the tests that set a
// program's uniforms themselves share it.
#pragma once

namespace plugin {

struct LayerReach;

struct LayerReachUniforms {
  int slotReach = -1;
  int slotReachCount = -1;
  int layerReach = -1;
  int layersPerSlot = -1;
  int slotsAlwaysDrawn = -1;

  // The locations in the linked `program`; none in the full-evaluation build.
  static LayerReachUniforms find(unsigned int program);
  // Whether the program culls: it has the bounds' uniforms.
  bool present() const { return slotReach != -1; }
  // Sets the bounds in `program` (glProgramUniform*: whichever is in use).
  void upload(unsigned int program, const LayerReach& reach) const;
};

}  // namespace plugin
