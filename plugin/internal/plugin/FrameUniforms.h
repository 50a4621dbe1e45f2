// A frame's uniforms and their upload into one program: the plug-in's frame
// and the tests that set a program's uniforms themselves share it, and it
// serves any program built from the shape field's text.
#pragma once

#include "plugin/LayerReachUniforms.h"

namespace plugin {

struct LayerReach;

// Where a linked program receives a frame's uniforms; the parameters' are
// looked up by name at every upload.
struct FrameUniformLocations {
  int time = -1;
  int resolution = -1;
  int viewportOrigin = -1;
  LayerReachUniforms layerReach;

  static FrameUniformLocations find(unsigned int program);
};

// What one frame uploads.
struct FrameUniformValues {
  const float* params;  // every parameter, in parameter-index order
  float time;
  float width, height;      // the viewport's size
  float originX, originY;   // its lower-left corner in the window
  const LayerReach* reach;  // null: no bounds (a program without them)
};

// Every uniform of the frame into `program` with glProgramUniform*, whichever
// program is in use: no upload can reach another program.
void uploadFrameUniforms(unsigned int program, const FrameUniformLocations& locations,
                         const FrameUniformValues& values);

}  // namespace plugin
