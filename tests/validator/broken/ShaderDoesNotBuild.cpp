// Fault: its fragment shader has a typing error, so that it never builds;
// like plug-ins built on the public SDK, it writes the driver's message and
// gives no instance.
#include <GL/glew.h>

#include <cstdio>
#include <string>

#include "MinimalSource.h"

namespace {

constexpr const char* fragmentSource =
    "#version 410 core\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(1.0, 0.0, 0.0, 1.0) }\n";

class ShaderDoesNotBuild : public MinimalSource {
 public:
  FFResult SetupGl(const FFViewportRecord*) override {
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &fragmentSource, nullptr);
    glCompileShader(shader);
    GLint built = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &built);
    if (built != GL_TRUE) {
      GLint length = 0;
      glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
      std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
      glGetShaderInfoLog(shader, length, nullptr, log.data());
      std::fprintf(stderr, "ShaderDoesNotBuild: the fragment shader does not build:\n%s\n", log.c_str());
    }
    glDeleteShader(shader);
    return built == GL_TRUE ? FF_SUCCESS : FF_FAIL;
  }
};

const CFFGLPluginInfo info(createPlugin<ShaderDoesNotBuild>, "BRK7", "Shader Does Not Build", 2, 1, 1, 0, FF_SOURCE,
                           "Its fragment shader has a typing error", "tests");

}  // namespace
