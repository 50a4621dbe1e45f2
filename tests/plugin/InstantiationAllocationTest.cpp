// Code 18 with each of its allocations refused in turn: every way out frees
// what it made (no shader, program, vertex array or buffer left) and puts
// back the host's bindings and the rest of its GL state.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FailingAllocation.h"
#include "ffgl/FFGLTypes.h"
#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"
#include "validator/GlStateCapture.h"

extern "C" FFMixed plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceId);

namespace {

// The live GL objects of each kind among the first names.
struct Census {
  std::set<GLuint> shaders, programs, vertexArrays, buffers;
  static Census take() {
    Census census;
    for (GLuint name = 1; name <= 2048; ++name) {
      if (glIsShader(name)) census.shaders.insert(name);
      if (glIsProgram(name)) census.programs.insert(name);
      if (glIsVertexArray(name)) census.vertexArrays.insert(name);
      if (glIsBuffer(name)) census.buffers.insert(name);
    }
    return census;
  }
  bool operator==(const Census& other) const {
    return shaders == other.shaders && programs == other.programs && vertexArrays == other.vertexArrays &&
           buffers == other.buffers;
  }
};

std::ostream& operator<<(std::ostream& out, const Census& census) {
  return out << census.shaders.size() << " shaders, " << census.programs.size() << " programs, "
             << census.vertexArrays.size() << " vertex arrays, " << census.buffers.size() << " buffers";
}

FFMixed call(uint32_t code, void* pointer, void* instance) {
  FFMixed input;
  input.PointerValue = pointer;
  return plugMain(code, input, instance);
}

TEST(InstantiationAllocations, EachRefusedInTurnLeavesNoObjectAndTheHostsBindings) {
  testgl::context();
  auto target = testsupport::valueOf(host::RenderTarget::create(48, 27, host::PixelFormat::Rgba8));
  ASSERT_TRUE(target);
  target->bind();
  ASSERT_EQ(call(FF_INITIALISE_V2, nullptr, nullptr).UIntValue, FF_SUCCESS);
  const FFViewportRecord viewport{0, 0, 48, 27};
  // Once whole, so that what is made once a process (GLEW's start-up) is made.
  void* first = call(FF_INSTANTIATE_GL, const_cast<FFViewportRecord*>(&viewport), nullptr).PointerValue;
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(call(FF_DEINSTANTIATE_GL, nullptr, first).UIntValue, FF_SUCCESS);

  // A host with its own vertex array and array buffer bound.
  GLuint hostVertexArray = 0, hostBuffer = 0;
  glGenVertexArrays(1, &hostVertexArray);
  glGenBuffers(1, &hostBuffer);
  glBindVertexArray(hostVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, hostBuffer);
  while (glGetError() != GL_NO_ERROR) {
  }

  const Census before = Census::take();
  const auto stateBefore = validator::GlStateSnapshot::capture();
  int refused = 0;
  long counted = 0;
  for (long nth = 1; nth < 10000; ++nth) {
    failing_allocation::arm(nth);
    const FFMixed answer = call(FF_INSTANTIATE_GL, const_cast<FFViewportRecord*>(&viewport), nullptr);
    counted = failing_allocation::disarm();
    void* const handle = answer.UIntValue == FF_FAIL ? nullptr : answer.PointerValue;
    const auto stateAfter = validator::GlStateSnapshot::capture();
    std::vector<std::string> changes;
    for (const validator::GlStateChange& change : stateBefore.changesTo(stateAfter))
      changes.push_back(change.name + ": " + change.before + " -> " + change.after);
    EXPECT_EQ(changes, std::vector<std::string>{}) << "allocation " << nth << " refused";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "allocation " << nth << " refused";
    if (handle != nullptr) {
      // Fewer allocations than nth: nothing was refused, and code 18 is whole.
      EXPECT_LT(counted, nth);
      EXPECT_EQ(call(FF_DEINSTANTIATE_GL, nullptr, handle).UIntValue, FF_SUCCESS);
      EXPECT_EQ(Census::take(), before);
      break;
    }
    ++refused;
    EXPECT_EQ(Census::take(), before) << "allocation " << nth << " refused: objects left behind";
  }
  std::printf("[ figures  ] code 18 allocates %ld times here; each refused in turn (%d)\n", counted, refused);
  EXPECT_GE(refused, 5) << "code 18 allocates; a count this low means the refusal never reached it";
  EXPECT_EQ(refused, counted);

  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteVertexArrays(1, &hostVertexArray);
  glDeleteBuffers(1, &hostBuffer);
  call(FF_DEINITIALISE, nullptr, nullptr);
}

}  // namespace
