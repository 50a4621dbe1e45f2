// Fault: builds a scratch vector on the heap in every frame.
#include <numeric>
#include <vector>

#include "MinimalSource.h"

namespace {

class AllocatesInFrame : public MinimalSource {
 public:
  FFResult RenderFrame(const FFProcessRecord* frame) override {
    std::vector<float> weights(64, level);
    level = std::accumulate(weights.begin(), weights.end(), 0.0f) / 64.0f;
    return MinimalSource::RenderFrame(frame);
  }
};

const CFFGLPluginInfo info(createPlugin<AllocatesInFrame>, "BRK4", "Allocates", 2, 1, 1, 0, FF_SOURCE,
                           "Allocates on the heap in every frame", "tests");

}  // namespace
