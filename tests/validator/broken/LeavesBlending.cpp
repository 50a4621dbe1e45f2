// Fault: turns blending on to draw and leaves it on for the host.
#include <GL/glew.h>

#include "MinimalSource.h"

namespace {

class LeavesBlending : public MinimalSource {
 public:
  FFResult RenderFrame(const FFProcessRecord* frame) override {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return MinimalSource::RenderFrame(frame);
  }
};

const CFFGLPluginInfo info(createPlugin<LeavesBlending>, "BRK2", "Leaves Blending", 2, 1, 1, 0, FF_SOURCE,
                           "Leaves blending enabled after every frame", "tests");

}  // namespace
