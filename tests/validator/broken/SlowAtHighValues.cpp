// Not a fault: a source whose frames cost what its slider asks, as a shader
// with a loop count on a slider does: nothing at its default of 0, up to
// 300 ms at 1. The picture check sizes its work from the values it sends.
#include <chrono>
#include <thread>

#include "MinimalSource.h"

namespace {

class SlowAtHighValues : public MinimalSource {
 public:
  SlowAtHighValues() { SetParamInfo(0, "Iterations", FF_TYPE_STANDARD, 0.0f); }

  FFResult RenderFrame(const FFProcessRecord* frame) override {
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(level * 300000.0f)));
    return MinimalSource::RenderFrame(frame);
  }
};

const CFFGLPluginInfo info(createPlugin<SlowAtHighValues>, "SLW2", "Slow When High", 2, 1, 1, 0, FF_SOURCE,
                           "Frames cost up to 300 ms as the slider rises", "tests");

}  // namespace
