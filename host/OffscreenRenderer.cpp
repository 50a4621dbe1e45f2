#include "host/OffscreenRenderer.h"

#include <chrono>

#include "host/PictureReadback.h"

namespace host {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(const PluginLibrary& library,
                                                             const OffscreenSettings& settings, std::string& error) {
  if (settings.supersample < 1) {
    error = "the supersampling factor must be at least 1";
    return nullptr;
  }
  std::unique_ptr<OffscreenRenderer> renderer(new OffscreenRenderer(library, settings));
  const long targetWidth = static_cast<long>(settings.width) * settings.supersample;
  const long targetHeight = static_cast<long>(settings.height) * settings.supersample;
  if (targetWidth > 65536 || targetHeight > 65536) {
    error = "the supersampled picture would be larger than 65536 pixels a side";
    return nullptr;
  }
  renderer->fullTarget =
      RenderTarget::create(static_cast<int>(targetWidth), static_cast<int>(targetHeight), settings.format, error);
  if (!renderer->fullTarget) return nullptr;
  renderer->frameDrawer = FrameSequenceDrawer::create(error);
  if (!renderer->frameDrawer) return nullptr;
  if (!renderer->restart(error)) return nullptr;
  return renderer;
}

bool OffscreenRenderer::restart(std::string& error) {
  pluginInstance.reset();
  drawnFrames = 0;
  // A host hands the viewport it will draw into; the kept frames are the ones that matter.
  const FFViewportRecord viewport{0, 0, static_cast<uint32_t>(fullTarget->width()),
                                  static_cast<uint32_t>(fullTarget->height())};
  const auto start = std::chrono::steady_clock::now();
  pluginInstance = PluginInstance::create(library, viewport);
  lastInstantiationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!pluginInstance) {
    error = library.path() + " failed to instantiate (see its messages above)";
    return false;
  }
  return true;
}

FFResult OffscreenRenderer::drawFrame() {
  if (beforeEachFrame) beforeEachFrame(*pluginInstance, drawnFrames + 1);
  const FFResult result = FrameSequenceDrawer::drawInto(*fullTarget, instanceFrames());
  glFinish();
  return result;
}

bool OffscreenRenderer::drawUpTo(long frames, DrawSize size, std::string& error,
                                 const std::function<void(long)>& onFrame) {
  const RenderTarget* kept = size == DrawSize::Full ? fullTarget.get() : nullptr;
  if (!beforeEachFrame) return frameDrawer->drawUpTo(instanceFrames(), frames, kept, error, onFrame);
  if (drawnFrames >= frames) return true;
  beforeEachFrame(*pluginInstance, drawnFrames + 1);
  return frameDrawer->drawUpTo(instanceFrames(), frames, kept, error, [&](long drawn) {
    if (onFrame) onFrame(drawn);
    if (drawn < frames) beforeEachFrame(*pluginInstance, drawn + 1);
  });
}

Picture OffscreenRenderer::readPicture(const std::function<void(int rowsDone, int rowsTotal)>& onRows) const {
  return host::readPicture(*fullTarget, settings.supersample, onRows);
}

}  // namespace host
