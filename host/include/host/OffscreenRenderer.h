// Drives one plug-in instance offscreen the way a host does, one frame at a
// time. Frames nobody looks at can go into a 1x1 viewport (FrameSequenceDrawer): they
// advance the instance's clock at the cost of one pixel. The frames that are
// kept go into a target of the picture's size, or `supersample` times larger in
// each direction.
// Made and used with a GL context current.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ffgl/FFGLForward.h"
#include "host/DrawSize.h"
#include "host/FrameSequenceDrawer.h"
#include "host/InputTextures.h"
#include "host/Picture.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "platform/Result.h"

namespace host {

struct OffscreenSettings {
  int width = 1280;
  int height = 720;
  int supersample = 1;
  PixelFormat format = PixelFormat::Rgba8;
};

class OffscreenRenderer {
 public:
  // A one-line reason when a target or the instance cannot be made.
  static platform::Result<std::unique_ptr<OffscreenRenderer>> create(const PluginLibrary& library,
                                                                     const OffscreenSettings& settings);

  // The input textures every later frame is drawn from (none by default).
  void setInputs(std::unique_ptr<InputTextures> textures) { inputs = std::move(textures); }

  // Hears the number of each frame (1: the first) just before it is drawn,
  // with the instance: where a host sends what changes at that frame. Empty
  // by default; kept across restarts.
  using BeforeFrame = std::function<void(const PluginInstance& instance, long frame)>;
  void setBeforeEachFrame(BeforeFrame hook) { beforeEachFrame = std::move(hook); }

  // Replaces the instance by a new one: its clock at 0, its parameters at the defaults.
  platform::Result<> restart();

  const PluginInstance& instance() const { return *pluginInstance; }
  // Wall time the last instantiation took, in seconds.
  double instantiationSeconds() const { return lastInstantiationSeconds; }
  // Frames the current instance has drawn, skipped ones included.
  long framesDrawn() const { return drawnFrames; }

  // Draws the next frame at full size and waits until the GPU has finished it.
  FFResult drawFrame();
  // Draws frames until `frames` have been drawn, at the size `size` says. `onFrame` (may be empty) hears the count after
  // each. A one-line reason when the plug-in fails one.
  platform::Result<> drawUpTo(long frames, DrawSize size, const std::function<void(long)>& onFrame = {});
  // The last full-size frame, averaged down to the picture's size; `onRows`
  // (may be empty) hears how far the reading is.
  Picture readPicture(const std::function<void(int rowsDone, int rowsTotal)>& onRows = {}) const;

  int width() const { return settings.width; }
  int height() const { return settings.height; }

 private:
  explicit OffscreenRenderer(const PluginLibrary& library, const OffscreenSettings& settings)
      : library(library), settings(settings) {}
  InstanceFrames instanceFrames() { return {*pluginInstance, inputs.get(), drawnFrames}; }

  const PluginLibrary& library;
  OffscreenSettings settings;
  std::unique_ptr<RenderTarget> fullTarget;
  std::unique_ptr<FrameSequenceDrawer> frameDrawer;
  std::unique_ptr<PluginInstance> pluginInstance;
  std::unique_ptr<InputTextures> inputs;
  double lastInstantiationSeconds = 0.0;
  long drawnFrames = 0;
  BeforeFrame beforeEachFrame;
};

}  // namespace host
