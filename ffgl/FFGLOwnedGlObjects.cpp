#include "ffgl/FFGLOwnedGlObjects.h"

#include <GL/glew.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Labels are told apart by a number that counts in this copy of the library
// and by the address of that counter, which differs between two copies of it
// loaded at once.
std::atomic<unsigned long long> labelsMade{0};

bool hasObjectLabels() {
  return (GLEW_VERSION_4_3 || GLEW_KHR_debug) && glObjectLabel != nullptr && glGetObjectLabel != nullptr;
}

GLenum labelIdentifier(FFGLOwnedGlObjects::Kind kind) {
  switch (kind) {
    case FFGLOwnedGlObjects::Kind::program:
      return GL_PROGRAM;
    case FFGLOwnedGlObjects::Kind::vertexArray:
      return GL_VERTEX_ARRAY;
    default:
      return GL_BUFFER;
  }
}

bool isLive(FFGLOwnedGlObjects::Kind kind, GLuint name) {
  switch (kind) {
    case FFGLOwnedGlObjects::Kind::program:
      return glIsProgram(name) == GL_TRUE;
    case FFGLOwnedGlObjects::Kind::vertexArray:
      return glIsVertexArray(name) == GL_TRUE;
    default:
      return glIsBuffer(name) == GL_TRUE;
  }
}

}  // namespace

void FFGLOwnedGlObjects::add(Kind kind, unsigned int name) {
  Object object{kind, name, 0, 0, false};
  if (kind == Kind::program) {
    glGetProgramiv(name, GL_ATTACHED_SHADERS, &object.attachedShaders);
    // A program still linking (parallel shader compile) is asked nothing that
    // would wait for its link.
    GLint complete = GL_TRUE;
    if (GLEW_KHR_parallel_shader_compile || GLEW_ARB_parallel_shader_compile)
      glGetProgramiv(name, GL_COMPLETION_STATUS_KHR, &complete);
    GLint linked = GL_FALSE;
    if (complete == GL_TRUE) glGetProgramiv(name, GL_LINK_STATUS, &linked);
    object.linked = linked == GL_TRUE;
    if (object.linked) glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &object.activeUniforms);
  }
  if (label.empty() && hasObjectLabels()) {
    char text[64];
    std::snprintf(text, sizeof text, "ffgl %p:%llu", static_cast<const void*>(&labelsMade),
                  labelsMade.fetch_add(1, std::memory_order_relaxed) + 1);
    label = text;
  }
  // Labelled only when live: a name that is not an object yet would raise GL_INVALID_VALUE.
  if (!label.empty() && isLive(kind, name))
    glObjectLabel(labelIdentifier(kind), name, static_cast<GLsizei>(label.size()), label.c_str());
  objects.push_back(object);
}

void FFGLOwnedGlObjects::remove(Kind kind, unsigned int name) {
  for (auto object = objects.begin(); object != objects.end(); ++object)
    if (object->kind == kind && object->name == name) {
      objects.erase(object);
      return;
    }
}

bool FFGLOwnedGlObjects::isOwn(const Object& object) const {
  // Asked first: a label query on a name that is no object raises an error in the host's context.
  if (!isLive(object.kind, object.name)) return false;
  if (!label.empty()) {
    char text[64] = {0};
    GLsizei length = 0;
    glGetObjectLabel(labelIdentifier(object.kind), object.name, sizeof text, &length, text);
    return static_cast<size_t>(length) == label.size() && std::memcmp(text, label.data(), label.size()) == 0;
  }
  if (object.kind != Kind::program) return true;
  GLint linked = 0, attachedShaders = 0, activeUniforms = 0;
  glGetProgramiv(object.name, GL_ATTACHED_SHADERS, &attachedShaders);
  if (!object.linked) return attachedShaders == object.attachedShaders;
  glGetProgramiv(object.name, GL_LINK_STATUS, &linked);
  glGetProgramiv(object.name, GL_ACTIVE_UNIFORMS, &activeUniforms);
  return linked == GL_TRUE && attachedShaders == object.attachedShaders && activeUniforms == object.activeUniforms;
}

bool FFGLOwnedGlObjects::allOwn() const {
  for (const Object& object : objects)
    if (!isOwn(object)) return false;
  return true;
}
