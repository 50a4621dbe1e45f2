/*
 * Gives a host GL objects under the same names as a plug-in instance's, then checks that the
 * instance neither draws with them nor deletes them. Two LiveObjects taken around an instantiation
 * give its names through madeBetween, and makeHostObjectsNamed takes those names for the host once
 * GL has them free again. The refused frames must be checked before the release, because the
 * release check counts the message lines of both. Everything acts on the context that is current.
 */
#include "HostGlObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ffgl/FFGLTypes.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "plugin/ShaderSources.h"
#include "testgl/TestGl.h"

namespace {

// GL cannot list its objects, so names 1 to 256 are tried in turn; an object with a higher name is
// missed.
template <typename IsLive>
std::set<GLuint> liveNames(IsLive isLive) {
  std::set<GLuint> live;
  for (GLuint name = 1; name <= 256; ++name)
    if (isLive(name)) live.insert(name);
  return live;
}

// The names of `after` that are not in `before`, in ascending order.
std::vector<GLuint> newNames(const std::set<GLuint>& before, const std::set<GLuint>& after) {
  // The set iterates in ascending order, which makeNamed needs: it takes the last wanted name as
  // the highest.
  std::vector<GLuint> found;
  for (GLuint name : after)
    if (before.count(name) == 0) found.push_back(name);
  return found;
}

GLuint compileStage(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Names made by `make` (and kept made by `use`) until the last of `wanted`:
// those of them that are `wanted`'s.
template <typename Make, typename Use>
std::vector<GLuint> makeNamed(const std::vector<GLuint>& wanted, Make make, Use use) {
  std::vector<GLuint> made;
  if (wanted.empty()) return made;
  // Unwanted names stay in use, so GL cannot hand them out again. With 3 and 5 wanted and names
  // counting up from 1, five objects are made and 3 and 5 returned. A wanted name that GL skips is
  // missing from the result.
  for (GLuint name = make(); name != 0; name = make()) {
    // A generated vertex array or buffer name becomes an object only when first bound; until then
    // glIsVertexArray and glIsBuffer deny it.
    use(name);
    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) made.push_back(name);
    if (name >= wanted.back()) break;
  }
  return made;
}

}  // namespace

LiveObjects::LiveObjects()
    : programs(liveNames([](GLuint name) { return glIsProgram(name) == GL_TRUE; })),
      vertexArrays(liveNames([](GLuint name) { return glIsVertexArray(name) == GL_TRUE; })),
      buffers(liveNames([](GLuint name) { return glIsBuffer(name) == GL_TRUE; })) {}

GlNames madeBetween(const LiveObjects& before, const LiveObjects& after) {
  return {newNames(before.programs, after.programs), newNames(before.vertexArrays, after.vertexArrays),
          newNames(before.buffers, after.buffers)};
}

GlNames makeHostObjectsNamed(const GlNames& wanted) {
  GlNames made;
  // The plug-in's own sources give the host's programs the same uniforms, so a stray upload would
  // land in them and be seen.
  const GLuint vertex = compileStage(GL_VERTEX_SHADER, plugin::vertexShaderSource);
  const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, plugin::fragmentShaderSource);
  made.programs = makeNamed(
      wanted.programs, [] { return glCreateProgram(); },
      [&](GLuint program) {
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // An attribute binding takes effect at the next link, so it comes before glLinkProgram.
        glBindAttribLocation(program, 0, "position");
        glLinkProgram(program);
      });
  made.vertexArrays = makeNamed(
      wanted.vertexArrays,
      [] {
        GLuint name = 0;
        glGenVertexArrays(1, &name);
        return name;
      },
      [](GLuint name) { glBindVertexArray(name); });
  made.buffers = makeNamed(
      wanted.buffers,
      [] {
        GLuint name = 0;
        glGenBuffers(1, &name);
        return name;
      },
      [](GLuint name) { glBindBuffer(GL_ARRAY_BUFFER, name); });
  // Goes into the last buffer made, which is still bound.
  const float data[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STATIC_DRAW);
  return made;
}

float uniformOf(GLuint program, const char* name) {
  // Stays -1 if GL writes nothing, as for a missing uniform, and so matches none of the values
  // expected below.
  float value = -1.0f;
  glGetUniformfv(program, glGetUniformLocation(program, name), &value);
  return value;
}

void expectFramesRefusedAndHostStateKept(const host::PluginLibrary& plugin, void* handle, const GlNames& hostNames,
                                         const host::RenderTarget& target) {
  ASSERT_FALSE(hostNames.programs.empty());
  const GLuint hostProgram = hostNames.programs.front();
  glUseProgram(hostProgram);
  // glUniform1f writes to the current program, hence glUseProgram first. 0.125 is exact in binary,
  // so the later comparison can be exact.
  glUniform1f(glGetUniformLocation(hostProgram, "baseSize"), 0.125f);
  target.bind();
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<uint8_t> cleared = target.readRgba8();
  // With no error pending here, one found at the end comes from the steps after this.
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const FFProcessRecord frame{0, nullptr, target.framebuffer()};
  EXPECT_EQ(plugin.callWithPointer(FF_PROCESS_OPENGL, &frame, handle).UIntValue, FF_FAIL);
  // The second refusal must add no message: the release check expects one line for both frames.
  EXPECT_EQ(plugin.callWithPointer(FF_PROCESS_OPENGL, &frame, handle).UIntValue, FF_FAIL);
  EXPECT_EQ(target.readRgba8(), cleared) << "a frame was drawn into the host's framebuffer";
  EXPECT_EQ(uniformOf(hostProgram, "baseSize"), 0.125f) << "the host's program got the instance's values";
  // Linking sets uniforms to zero and nothing here sets the clock, so any other value was uploaded
  // by the instance.
  for (GLuint program : hostNames.programs)
    EXPECT_EQ(uniformOf(program, "time"), 0.0f) << "the host's program got the instance's clock";
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), hostProgram);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
      << "a refused frame raised a GL error in the host's context";
}

void expectFreedWithHostObjectsKept(const host::PluginLibrary& plugin, void* handle, const GlNames& hostNames,
                                    host::PluginMessages& captured) {
  // The call answers FF_FAIL but still frees the instance, which the failing FF_GET_PARAMETER
  // below shows.
  EXPECT_EQ(plugin.call(FF_DEINSTANTIATE_GL, 0u, handle).UIntValue, FF_FAIL);
  for (GLuint program : hostNames.programs) EXPECT_EQ(glIsProgram(program), GL_TRUE);
  for (GLuint vertexArray : hostNames.vertexArrays) EXPECT_EQ(glIsVertexArray(vertexArray), GL_TRUE);
  for (GLuint buffer : hostNames.buffers) EXPECT_EQ(glIsBuffer(buffer), GL_TRUE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(plugin.call(FF_GET_PARAMETER, 0u, handle).UIntValue, FF_FAIL) << "the instance is not freed";

  // Capturing must have begun before the refused frames, and it is finished only after the last
  // call.
  const auto lines = testgl::errLines(captured.finish());
  ASSERT_EQ(lines.size(), 2u) << "one line for the frames, one for the de-instantiation";
  EXPECT_NE(lines[0].find("frame not drawn"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("freed without deleting its GL objects"), std::string::npos) << lines[1];
}
