/*
 * Builds programs specialised to the frame's settings and lends them out in place of the general
 * one. programFor counts each call as a frame, derives the variant, moves the single pending build
 * along and picks the program to draw with. A build goes from start through advance into a table
 * of limited capacity, where the least recently used entry gives way once it is full. Programs
 * held here are also recorded in the objects passed in, so each deletion goes with a remove.
 */
#include "plugin/ProgramCache.h"

#include <GL/glew.h>

#include "plugin/VertexAttributes.h"

namespace plugin {

namespace {

using Kind = FFGLOwnedGlObjects::Kind;

bool compilesInParallel() { return GLEW_KHR_parallel_shader_compile || GLEW_ARB_parallel_shader_compile; }

// A shader of the pieces, compiled or still compiling; its status is asked by the link.
GLuint shaderOf(GLenum stage, const char* const* pieces, const GLint* lengths, GLsizei count) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, count, pieces, lengths);
  glCompileShader(shader);
  return shader;
}

}  // namespace

ProgramCache::ProgramCache(const ProgramCachePolicy& policy, const char* vertexSource, const char* fragmentSource)
    : policy(policy), vertexSource(vertexSource), fragmentSource(fragmentSource) {}

ProgramCache::Entry* ProgramCache::find(const ProgramVariant& variant) {
  for (int index = 0; index < entryCount; ++index)
    if (entries[index].variant == variant) return &entries[index];
  return nullptr;
}

int ProgramCache::programsKept() const {
  int kept = 0;
  for (int index = 0; index < entryCount; ++index) kept += entries[index].program.name != 0 ? 1 : 0;
  return kept;
}

// Expects no pending build: a second start would overwrite pending and lose the first program's
// name.
void ProgramCache::start(const ProgramVariant& variant, FFGLOwnedGlObjects& objects) {
  char definitions[specialisedDefinitionsSize];
  const SpecialisedSource fragment = specialisedSource(fragmentSource, variant, definitions);
  const GLuint vertexShader = shaderOf(GL_VERTEX_SHADER, &vertexSource, nullptr, 1);
  const GLuint fragmentShader = shaderOf(GL_FRAGMENT_SHADER, fragment.pieces, fragment.lengths, fragment.count);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  // Attribute bindings take effect only at the link, so they come before it.
  glBindAttribLocation(program, positionAttribute, "position");
  glBindAttribLocation(program, reachingSlotsAttribute, "reachingSlots");
  glLinkProgram(program);
  // The program keeps its stages while they stay attached: they go with it.
  glDeleteShader(vertexShader);
  glDeleteShader(fragmentShader);
  objects.add(Kind::program, program);
  pending = Build{.variant = variant, .program = program};
  ++started;
}

// Returns true once the pending build has ended, whether it linked or failed. With wait, or
// without a parallel compile extension, the link status query blocks until the driver is done.
bool ProgramCache::advance(FFGLOwnedGlObjects& objects, bool wait) {
  if (pending.program == 0) return false;
  if (!wait && compilesInParallel()) {
    GLint complete = GL_FALSE;
    glGetProgramiv(pending.program, GL_COMPLETION_STATUS_KHR, &complete);
    if (complete != GL_TRUE) return false;
  }
  GLint linked = GL_FALSE;
  glGetProgramiv(pending.program, GL_LINK_STATUS, &linked);
  GLuint program = pending.program;
  objects.remove(Kind::program, program);
  if (linked == GL_TRUE) {
    // Recorded again with its linked counts.
    objects.add(Kind::program, program);
  } else {
    glDeleteProgram(program);
    // A failed variant is still kept, with name 0: find then returns its entry, and the build is
    // not repeated every frame while that entry lasts.
    program = 0;
  }
  const ProgramVariant variant = pending.variant;
  pending = Build{};
  keep(variant, program, objects);
  return true;
}

void ProgramCache::keep(const ProgramVariant& variant, unsigned int program, FFGLOwnedGlObjects& objects) {
  Entry* slot = nullptr;
  if (entryCount < capacity) {
    slot = &entries[entryCount++];
  } else {
    slot = &entries[0];
    for (int index = 1; index < entryCount; ++index)
      if (entries[index].lastUsed < slot->lastUsed) slot = &entries[index];
    if (slot->program.name != 0) {
      objects.remove(Kind::program, slot->program.name);
      glDeleteProgram(slot->program.name);
    }
  }
  slot->variant = variant;
  slot->program = program != 0 ? PictureProgram::locate(program) : PictureProgram{};
  slot->lastUsed = frame;
}

// The result may refer to a table entry, so a later call that evicts the entry changes what it
// refers to.
const PictureProgram& ProgramCache::programFor(const float* values, const PictureProgram& general,
                                               FFGLOwnedGlObjects& objects) {
  ++frame;
  const ProgramVariant variant = programVariantOf(values, policy.choices);
  if (variant == candidate) {
    ++candidateFrames;
  } else {
    candidate = variant;
    candidateFrames = 1;
  }
  // Runs before the look-up so that a build ending now can be drawn with in this frame, and before
  // the general return so that a build under way still completes.
  advance(objects, false);
  if (variant.general()) return general;

  Entry* entry = find(variant);
  // With stableFrames at 2, the third frame in a row with one variant starts the build; a change
  // of variant sets the count back to 1.
  if (entry == nullptr && pending.program == 0 && (policy.buildAtOnce || candidateFrames > policy.stableFrames)) {
    start(variant, objects);
    if (policy.buildAtOnce) advance(objects, true);
    entry = find(variant);
  }
  if (entry == nullptr) return general;
  entry->lastUsed = frame;
  return entry->program.name != 0 ? entry->program : general;
}

void ProgramCache::release(FFGLOwnedGlObjects& objects) {
  for (int index = 0; index < entryCount; ++index) {
    if (entries[index].program.name == 0) continue;
    objects.remove(Kind::program, entries[index].program.name);
    glDeleteProgram(entries[index].program.name);
  }
  entryCount = 0;
  if (pending.program != 0) {
    objects.remove(Kind::program, pending.program);
    glDeleteProgram(pending.program);
  }
  pending = Build{};
  candidate = ProgramVariant{};
  candidateFrames = 0;
}

}  // namespace plugin
