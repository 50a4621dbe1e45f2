/*
 * Brings a plug-in instance forward one frame at a time until its count of drawn frames reaches a
 * target, drawing into the caller's render target or, without one, into a 1x1 target made at
 * creation.
 */
#include "host/FrameSequenceDrawer.h"

#include "host/PluginLibrary.h"

namespace host {

platform::Result<std::unique_ptr<FrameSequenceDrawer>> FrameSequenceDrawer::create() {
  std::unique_ptr<FrameSequenceDrawer> frameDrawer(new FrameSequenceDrawer());
  auto skipTarget = RenderTarget::create(1, 1, PixelFormat::Rgba8);
  if (!skipTarget) return std::move(skipTarget).failure();
  frameDrawer->skipTarget = std::move(*skipTarget);
  return frameDrawer;
}

FFResult FrameSequenceDrawer::drawInto(const RenderTarget& into, const InstanceFrames& frames) {
  into.bind();
  InputTextures* inputs = frames.inputs;
  const FFResult result =
      frames.instance.draw(into.framebuffer(), inputs ? inputs->count() : 0, inputs ? inputs->records() : nullptr);
  // A failed draw leaves the count alone, so the error message's drawn + 1 names the frame that
  // failed.
  if (succeeded(result)) ++frames.drawn;
  return result;
}

platform::Result<> FrameSequenceDrawer::drawUpTo(const InstanceFrames& frames, long upTo, const RenderTarget* kept,
                                                 const std::function<void(long)>& onFrame) const {
  // With 3 drawn and upTo 5, this draws frames 4 and 5 and hands onFrame those numbers.
  while (frames.drawn < upTo) {
    const FFResult result = drawInto(kept ? *kept : *skipTarget, frames);
    // Completes the frame in `kept` before onFrame runs; skipped frames share one wait after the
    // loop.
    if (kept) glFinish();
    if (!succeeded(result))
      return platform::fail("the plug-in failed to draw frame " + std::to_string(frames.drawn + 1));
    if (onFrame) onFrame(frames.drawn);
  }
  if (!kept) glFinish();
  return {};
}

}  // namespace host
