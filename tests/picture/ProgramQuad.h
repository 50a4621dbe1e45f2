// A GL program built from two shader texts and drawn over a full-screen quad
// into a float target, for tests that set a program's uniforms themselves;
// attribute 0 is `position`, attribute 1 `reachingSlots` with every bit set.
#pragma once

#include <memory>
#include <vector>

#include "host/GlObjects.h"
#include "platform/Result.h"

namespace picture {

class ProgramQuad {
 public:
  // The compiler's or linker's log as the failure when the texts do not build.
  static platform::Result<std::unique_ptr<ProgramQuad>> build(const char* vertexSource, const char* fragmentSource);

  GLuint program() const { return linked.get(); }
  // The uniform's location, by name (-1 when the program has none).
  GLint location(const char* name) const;
  // Draws the quad with the uniforms as set into a width x height RGBA32F
  // target and returns its pixels, 4 floats a pixel, bottom row first.
  std::vector<float> draw(int width, int height) const;

 private:
  ProgramQuad() = default;
  host::GlProgram linked;
  host::GlVertexArray vertexArray;
  host::GlBuffer vertexBuffer;
  host::GlBuffer slotMaskBuffer;  // attribute 1, `reachingSlots`: every slot
};

}  // namespace picture
