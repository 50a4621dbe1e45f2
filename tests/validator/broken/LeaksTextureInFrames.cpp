// Fault: while its event parameter is held (set to 1 and not yet set back),
// every frame makes a texture; code 19's glDeleteTextures is given a count of
// 0 and deletes none. One instance made and removed leaks nothing.
#include <GL/glew.h>

#include <vector>

#include "MinimalSource.h"

namespace {

class LeaksTextureInFrames : public MinimalSource {
 public:
  LeaksTextureInFrames() { SetParamInfo(1, "Hold", FF_TYPE_EVENT, 0.0f); }

  FFResult SetParameterValue(uint32_t index, float value) override {
    if (index == 1) {
      held = value != 0.0f;
      return FF_SUCCESS;
    }
    return MinimalSource::SetParameterValue(index, value);
  }
  float GetParameterValue(uint32_t index) override {
    return index == 1 ? 0.0f : MinimalSource::GetParameterValue(index);
  }

  FFResult RenderFrame(const FFProcessRecord* frame) override {
    if (held) {
      GLuint texture = 0;
      glGenTextures(1, &texture);
      glBindTexture(GL_TEXTURE_2D, texture);
      glBindTexture(GL_TEXTURE_2D, 0);
      made.push_back(texture);
    }
    return MinimalSource::RenderFrame(frame);
  }

  FFResult ReleaseGl() override {
    glDeleteTextures(0, made.data());  // the count is wrong: nothing is deleted
    made.clear();
    return FF_SUCCESS;
  }

 private:
  bool held = false;
  std::vector<GLuint> made;
};

const CFFGLPluginInfo info(createPlugin<LeaksTextureInFrames>, "BRKA", "Leaks In Frames", 2, 1, 1, 0, FF_SOURCE,
                           "Leaks a texture a frame while its event is held", "tests");

}  // namespace
