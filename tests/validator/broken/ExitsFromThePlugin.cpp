// A plug-in that ends the process with exit(0) where
// TESSALOQUIN_TEST_EXIT_IN says: "load" (its library's constructor, while the
// host loads it) or "frame N" (its Nth frame); otherwise a correct source of
// one colour. No host can stop a plug-in from doing so; the tool must still
// end as a failure that says so and leave no temporary file.
#include <cstdlib>
#include <cstring>

#include "MinimalSource.h"

namespace {

const char* exitIn() {
  const char* where = std::getenv("TESSALOQUIN_TEST_EXIT_IN");
  return where != nullptr ? where : "";
}

struct ExitWhileLoaded {
  ExitWhileLoaded() {
    if (std::strcmp(exitIn(), "load") == 0) std::exit(0);
  }
} exitWhileLoaded;

class ExitsInAFrame : public MinimalSource {
 public:
  FFResult RenderFrame(const FFProcessRecord* frame) override {
    ++frames;
    if (std::strncmp(exitIn(), "frame ", 6) == 0 && frames == std::atol(exitIn() + 6)) std::exit(0);
    return MinimalSource::RenderFrame(frame);
  }

 private:
  long frames = 0;
};

const CFFGLPluginInfo info(createPlugin<ExitsInAFrame>, "EXT1", "Exits Early", 2, 1, 1, 0, FF_SOURCE,
                           "Calls exit(0) where the tests say", "tests");

}  // namespace
