// Not a fault: a correct source whose every frame takes about 200 ms, as a
// heavy plug-in's do on a software rasterizer. The heavy tests size their
// cycles and frames to their budget for it, or are skipped as too slow.
#include <chrono>
#include <thread>

#include "MinimalSource.h"

namespace {

class SlowFrames : public MinimalSource {
 public:
  FFResult RenderFrame(const FFProcessRecord* frame) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return MinimalSource::RenderFrame(frame);
  }
};

const CFFGLPluginInfo info(createPlugin<SlowFrames>, "SLW1", "Slow Frames", 2, 1, 1, 0, FF_SOURCE,
                           "Takes 200 ms a frame", "tests");

}  // namespace
