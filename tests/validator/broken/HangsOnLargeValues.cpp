// Fault: a loop that only ends for slider values up to 4, so that NaN or a
// huge value set by a host hangs the frame.
#include "MinimalSource.h"

namespace {

class HangsOnLargeValues : public MinimalSource {
 public:
  FFResult RenderFrame(const FFProcessRecord* frame) override {
    volatile float steps = 0.0f;
    while (!(steps >= level)) {
      steps = steps + 0.25f;
      if (steps > 4.0f) steps = 0.0f;
    }
    return MinimalSource::RenderFrame(frame);
  }
};

const CFFGLPluginInfo info(createPlugin<HangsOnLargeValues>, "BRK5", "Hangs", 2, 1, 1, 0, FF_SOURCE,
                           "Hangs in a frame when the slider is NaN or above 4", "tests");

}  // namespace
