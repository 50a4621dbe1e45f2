// Not a fault: at its 1,000th frame it fills a cache of 1,028 KiB once and
// keeps it; its resident memory takes one step and stays flat.
#include <cstring>
#include <memory>

#include "MinimalSource.h"

namespace {

class StepsMemoryOnce : public MinimalSource {
 public:
  FFResult RenderFrame(const FFProcessRecord* frame) override {
    if (++frames == 1000) {
      cache = std::make_unique<unsigned char[]>(cacheBytes);
      std::memset(cache.get(), 1, cacheBytes);  // resident, not only reserved
    }
    return MinimalSource::RenderFrame(frame);
  }

 private:
  static constexpr size_t cacheBytes = 1028 * 1024;
  int frames = 0;
  std::unique_ptr<unsigned char[]> cache;
};

const CFFGLPluginInfo info(createPlugin<StepsMemoryOnce>, "MEM1", "Steps Once", 2, 1, 1, 0, FF_SOURCE,
                           "Fills a cache once at its 1000th frame", "tests");

}  // namespace
