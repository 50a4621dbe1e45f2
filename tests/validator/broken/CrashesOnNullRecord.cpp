// Fault: reads every input texture record the host lists without looking
// whether the host passed one; an unconnected input is a null record.
#include "MinimalSource.h"

namespace {

class CrashesOnNullRecord : public MinimalSource {
 public:
  FFResult RenderFrame(const FFProcessRecord* frame) override {
    volatile uint32_t handles = 0;
    for (uint32_t i = 0; i < frame->numInputTextures; ++i) handles = handles + frame->inputTextures[i]->handle;
    return MinimalSource::RenderFrame(frame);
  }
};

const CFFGLPluginInfo info(createPlugin<CrashesOnNullRecord>, "BRK3", "Null Record", 2, 1, 1, 0, FF_SOURCE,
                           "Dereferences null input texture records", "tests");

}  // namespace
