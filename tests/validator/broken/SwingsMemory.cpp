// Not a fault: for some runs of 40 frames it holds a scratch block of 40 MiB
// and for the others it has given it back, so its resident memory swings
// between samples without growing. (Past 32 MiB the C library maps a block
// of its own and unmaps it when freed.)
#include <cstdint>
#include <memory>

#include "MinimalSource.h"

namespace {

class SwingsMemory : public MinimalSource {
 public:
  FFResult RenderFrame(const FFProcessRecord* frame) override {
    // A fixed scramble of the run's number decides, so the swings have no pattern.
    const uint32_t scrambled = static_cast<uint32_t>(++frames / 40) * 2654435761u;
    if ((scrambled >> 16) & 1) {
      if (!scratch) {
        scratch = std::make_unique<unsigned char[]>(scratchBytes);
        for (size_t at = 0; at < scratchBytes; at += 4096) scratch[at] = 1;  // resident, not only reserved
      }
    } else {
      scratch.reset();
    }
    return MinimalSource::RenderFrame(frame);
  }

 private:
  static constexpr size_t scratchBytes = 40 * 1024 * 1024;
  int frames = 0;
  std::unique_ptr<unsigned char[]> scratch;
};

const CFFGLPluginInfo info(createPlugin<SwingsMemory>, "MEM2", "Swings", 2, 1, 1, 0, FF_SOURCE,
                           "Holds 40 MiB on some frames only", "tests");

}  // namespace
