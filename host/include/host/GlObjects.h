// Owners of GL object names: each deletes its name when it goes.
#pragma once

#include <GL/glew.h>

#include <utility>

namespace host {

// Holds one GL name, with 0 for none. Delete runs in the destructor, so the context that owns the
// name must be current then.
template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint name) : name(name) {}
  ~GlName() { reset(); }
  // The source is left with 0, so just one of the two owners deletes the name.
  GlName(GlName&& other) noexcept : name(std::exchange(other.name, 0)) {}
  GlName& operator=(GlName&& other) noexcept {
    // Without this test, moving an object onto itself would delete the name it should keep.
    if (this != &other) {
      reset();
      name = std::exchange(other.name, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;

  GLuint get() const { return name; }
  void reset() {
    if (name != 0) Delete(name);
    name = 0;
  }

 private:
  GLuint name = 0;
};

// These wrappers give the delete calls one signature. Being real functions, they can be template
// arguments, which the function pointers GLEW loads at run time cannot.
inline void deleteFramebuffer(GLuint name) { glDeleteFramebuffers(1, &name); }
inline void deleteTexture(GLuint name) { glDeleteTextures(1, &name); }
inline void deleteBuffer(GLuint name) { glDeleteBuffers(1, &name); }
inline void deleteVertexArray(GLuint name) { glDeleteVertexArrays(1, &name); }
inline void deleteProgram(GLuint name) { glDeleteProgram(name); }
inline void deleteShader(GLuint name) { glDeleteShader(name); }

using GlFramebuffer = GlName<deleteFramebuffer>;
using GlTexture = GlName<deleteTexture>;
using GlBuffer = GlName<deleteBuffer>;
using GlVertexArray = GlName<deleteVertexArray>;
using GlProgram = GlName<deleteProgram>;
using GlShader = GlName<deleteShader>;

inline GlFramebuffer makeFramebuffer() {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  return GlFramebuffer(name);
}

inline GlTexture makeTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return GlTexture(name);
}

}  // namespace host
