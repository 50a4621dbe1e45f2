// Fault: makes a buffer for every instance and never deletes it.
#include <GL/glew.h>

#include "MinimalSource.h"

namespace {

class LeaksBuffer : public MinimalSource {
 public:
  FFResult SetupGl(const FFViewportRecord*) override {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const float data[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return FF_SUCCESS;  // and ReleaseGl forgets it
  }
};

const CFFGLPluginInfo info(createPlugin<LeaksBuffer>, "BRK1", "Leaks Buffer", 2, 1, 1, 0, FF_SOURCE,
                           "Leaks one GL buffer per instance", "tests");

}  // namespace
