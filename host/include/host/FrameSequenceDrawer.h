// Drawing an instance's frames in order, as a host does: each frame drawn is
// one step of the instance's clock. The frames nobody looks at go into a 1x1
// target: they bring the clock forward at the cost of one pixel each, while
// the frames that are kept go into a target of the picture's size.
// Made and used with a GL context current.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ffgl/FFGLForward.h"
#include "host/InputTextures.h"
#include "host/PluginInstance.h"
#include "host/RenderTarget.h"
#include "platform/Result.h"

namespace host {

// An instance, the input textures it draws from (null: none) and the frames
// it has drawn, which each frame drawn adds one to.
struct InstanceFrames {
  const PluginInstance& instance;
  InputTextures* inputs;
  long& drawn;
};

class FrameSequenceDrawer {
 public:
  // A one-line reason when the 1x1 target cannot be made.
  static platform::Result<std::unique_ptr<FrameSequenceDrawer>> create();

  // Draws the next frame into `into`, bound first as a host does before a
  // draw, and counts it when the plug-in succeeds. Does not wait for the GPU.
  static FFResult drawInto(const RenderTarget& into, const InstanceFrames& frames);

  // Draws frames until `upTo` have been drawn: into the 1x1 target, then waits
  // once for the GPU; or, with a `kept` target, into that one, waiting for the
  // GPU after each. `onFrame` (may be empty) hears the count after each.
  // "the plug-in failed to draw frame N" when the plug-in fails one.
  platform::Result<> drawUpTo(const InstanceFrames& frames, long upTo, const RenderTarget* kept,
                              const std::function<void(long)>& onFrame = {}) const;

 private:
  FrameSequenceDrawer() = default;
  std::unique_ptr<RenderTarget> skipTarget;
};

}  // namespace host
