// Fault: keeps 4 KiB of heap from every frame until it is removed, so that
// its memory grows for as long as it draws.
#include <cstring>
#include <memory>
#include <vector>

#include "MinimalSource.h"

namespace {

class GrowsEveryFrame : public MinimalSource {
 public:
  FFResult RenderFrame(const FFProcessRecord* frame) override {
    kept.push_back(std::make_unique<unsigned char[]>(blockBytes));
    std::memset(kept.back().get(), static_cast<int>(kept.size()), blockBytes);  // resident, not only reserved
    return MinimalSource::RenderFrame(frame);
  }

 private:
  static constexpr size_t blockBytes = 4096;
  std::vector<std::unique_ptr<unsigned char[]>> kept;
};

const CFFGLPluginInfo info(createPlugin<GrowsEveryFrame>, "BRK9", "Grows", 2, 1, 1, 0, FF_SOURCE,
                           "Keeps 4 KiB of heap from every frame", "tests");

}  // namespace
