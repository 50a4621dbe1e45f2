#include "host/FrameSequenceDrawer.h"

namespace host {

std::unique_ptr<FrameSequenceDrawer> FrameSequenceDrawer::create(std::string& error) {
  std::unique_ptr<FrameSequenceDrawer> frameDrawer(new FrameSequenceDrawer());
  frameDrawer->skipTarget = RenderTarget::create(1, 1, PixelFormat::Rgba8, error);
  if (!frameDrawer->skipTarget) return nullptr;
  return frameDrawer;
}

FFResult FrameSequenceDrawer::drawInto(const RenderTarget& into, const InstanceFrames& frames) {
  into.bind();
  InputTextures* inputs = frames.inputs;
  const FFResult result =
      frames.instance.draw(into.framebuffer(), inputs ? inputs->count() : 0, inputs ? inputs->records() : nullptr);
  if (result == FF_SUCCESS) ++frames.drawn;
  return result;
}

bool FrameSequenceDrawer::drawUpTo(const InstanceFrames& frames, long upTo, const RenderTarget* kept,
                                   std::string& error, const std::function<void(long)>& onFrame) const {
  while (frames.drawn < upTo) {
    const FFResult result = drawInto(kept ? *kept : *skipTarget, frames);
    if (kept) glFinish();
    if (result != FF_SUCCESS) {
      error = "the plug-in failed to draw frame " + std::to_string(frames.drawn + 1);
      return false;
    }
    if (onFrame) onFrame(frames.drawn);
  }
  if (!kept) glFinish();
  return true;
}

}  // namespace host
