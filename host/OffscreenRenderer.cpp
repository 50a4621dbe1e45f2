/*
 * Draws a plug-in's frames into an offscreen target that is larger than the wanted picture by the
 * supersampling factor on each side, and reads the picture back. create builds the target and the
 * frame drawer first and then calls restart, which takes the viewport from the target and makes
 * the instance. restart can be called again for a fresh instance on the same target.
 */
#include "host/OffscreenRenderer.h"

#include <chrono>

#include "host/PictureReadback.h"

namespace host {

platform::Result<std::unique_ptr<OffscreenRenderer>> OffscreenRenderer::create(const PluginLibrary& library,
                                                                               const OffscreenSettings& settings) {
  if (settings.supersample < 1) return platform::fail("the supersampling factor must be at least 1");
  std::unique_ptr<OffscreenRenderer> renderer(new OffscreenRenderer(library, settings));
  // The limit applies to the enlarged size, tested before it is narrowed to int: 1920 times 4 is
  // 7680 and passes, 1920 times 40 is 76800 and is refused.
  const long targetWidth = static_cast<long>(settings.width) * settings.supersample;
  const long targetHeight = static_cast<long>(settings.height) * settings.supersample;
  if (targetWidth > 65536 || targetHeight > 65536)
    return platform::fail("the supersampled picture would be larger than 65536 pixels a side");
  auto fullTarget =
      RenderTarget::create(static_cast<int>(targetWidth), static_cast<int>(targetHeight), settings.format);
  if (!fullTarget) return std::move(fullTarget).failure();
  renderer->fullTarget = std::move(*fullTarget);
  auto frameDrawer = FrameSequenceDrawer::create();
  if (!frameDrawer) return std::move(frameDrawer).failure();
  renderer->frameDrawer = std::move(*frameDrawer);
  if (platform::Result<> restarted = renderer->restart(); !restarted) return std::move(restarted).failure();
  return renderer;
}

platform::Result<> OffscreenRenderer::restart() {
  // The old instance goes before the new one is made, so the two never exist side by side.
  pluginInstance.reset();
  drawnFrames = 0;
  // A host hands the viewport it will draw into; the kept frames are the ones that matter.
  const Viewport viewport{0, 0, static_cast<uint32_t>(fullTarget->width()),
                          static_cast<uint32_t>(fullTarget->height())};
  const auto start = std::chrono::steady_clock::now();
  pluginInstance = PluginInstance::create(library, viewport);
  // Times the creation alone, and is stored before the check, so a failed attempt leaves its time
  // too.
  lastInstantiationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!pluginInstance) return platform::fail(library.path() + " failed to instantiate (see its messages above)");
  return {};
}

FFResult OffscreenRenderer::drawFrame() {
  // Frames are counted from 1 for the callback, so a fresh instance gets 1.
  if (beforeEachFrame) beforeEachFrame(*pluginInstance, drawnFrames + 1);
  const FFResult result = FrameSequenceDrawer::drawInto(*fullTarget, instanceFrames());
  // Waits until the GPU has finished, so the frame is really drawn on return.
  glFinish();
  return result;
}

platform::Result<> OffscreenRenderer::drawUpTo(long frames, DrawSize size, const std::function<void(long)>& onFrame) {
  const RenderTarget* kept = size == DrawSize::Full ? fullTarget.get() : nullptr;
  if (!beforeEachFrame) return frameDrawer->drawUpTo(instanceFrames(), frames, kept, onFrame);
  // Without this the callback below would announce a frame that is not going to be drawn.
  if (drawnFrames >= frames) return {};
  // The first frame is announced here, each later one after its predecessor. With 2 frames drawn
  // and 4 wanted, 3 is announced here, 4 once 3 is drawn, and nothing after 4.
  beforeEachFrame(*pluginInstance, drawnFrames + 1);
  return frameDrawer->drawUpTo(instanceFrames(), frames, kept, [&](long drawn) {
    if (onFrame) onFrame(drawn);
    if (drawn < frames) beforeEachFrame(*pluginInstance, drawn + 1);
  });
}

Picture OffscreenRenderer::readPicture(const std::function<void(int rowsDone, int rowsTotal)>& onRows) const {
  // The qualifier is needed, because the member hides the free function of the same name.
  return host::readPicture(*fullTarget, settings.supersample, onRows);
}

}  // namespace host
