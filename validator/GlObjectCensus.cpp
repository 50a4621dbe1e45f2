/*
 * Counts the live OpenGL objects of each kind in the current context, so that two counts taken at
 * different times show where the number has grown. OpenGL has no call that lists objects, so
 * take() asks the glIs function of each kind about a run of names, starting from a probe that
 * hints how far names have been handed out. increaseTo() and describeIncreaseTo() then compare two
 * finished counts without calling GL.
 */
#include "validator/GlObjectCensus.h"

#include <GL/glew.h>

#include <algorithm>

namespace validator {

namespace {

// Names past the last live or probe name that are still asked about.
constexpr GLuint scanMargin = 4096;

struct KindQueries {
  GlObjectKind kind;
  const char* name;
  GLboolean (*isObject)(GLuint);
  GLuint (*probe)();  // makes one object, deletes it, returns its name
};

// GLEW exposes entry points newer than GL 1.1 as pointers filled in at run time, so the table
// holds these plain functions instead.
GLboolean isProgram(GLuint name) { return glIsProgram(name); }
GLboolean isShader(GLuint name) { return glIsShader(name); }
GLboolean isBuffer(GLuint name) { return glIsBuffer(name); }
GLboolean isVertexArray(GLuint name) { return glIsVertexArray(name); }
GLboolean isTexture(GLuint name) { return glIsTexture(name); }
GLboolean isFramebuffer(GLuint name) { return glIsFramebuffer(name); }
GLboolean isRenderbuffer(GLuint name) { return glIsRenderbuffer(name); }
GLboolean isSampler(GLuint name) { return glIsSampler(name); }
GLboolean isQuery(GLuint name) { return glIsQuery(name); }
// The entry point may be null in a context older than 4.1, so the version test must come first;
// such a context counts zero pipelines.
GLboolean isProgramPipeline(GLuint name) { return GLEW_VERSION_4_1 ? glIsProgramPipeline(name) : GL_FALSE; }
GLboolean isTransformFeedback(GLuint name) { return GLEW_VERSION_4_0 ? glIsTransformFeedback(name) : GL_FALSE; }

#define PROBE_GENERATED(function, generate, remove) \
  GLuint function() {                               \
    GLuint name = 0;                                \
    generate(1, &name);                             \
    remove(1, &name);                               \
    return name;                                    \
  }

PROBE_GENERATED(probeBuffer, glGenBuffers, glDeleteBuffers)
PROBE_GENERATED(probeVertexArray, glGenVertexArrays, glDeleteVertexArrays)
PROBE_GENERATED(probeTexture, glGenTextures, glDeleteTextures)
PROBE_GENERATED(probeFramebuffer, glGenFramebuffers, glDeleteFramebuffers)
PROBE_GENERATED(probeRenderbuffer, glGenRenderbuffers, glDeleteRenderbuffers)
PROBE_GENERATED(probeSampler, glGenSamplers, glDeleteSamplers)
PROBE_GENERATED(probeQuery, glGenQueries, glDeleteQueries)
#undef PROBE_GENERATED

GLuint probeShaderNamespace() {
  // Programs and shaders share one namespace.
  const GLuint name = glCreateProgram();
  glDeleteProgram(name);
  return name;
}

// Starts the scan at limit scanMargin without calling a 4.x generate function that the context may
// lack.
GLuint probeNone() { return 0; }

// Rows must stand in GlObjectKind order: take() stores counts by enum value, while
// describeIncreaseTo() looks up names by row index.
const KindQueries kinds[glObjectKindCount] = {
    {GlObjectKind::Program, "program", isProgram, probeShaderNamespace},
    {GlObjectKind::Shader, "shader", isShader, probeShaderNamespace},
    {GlObjectKind::Buffer, "buffer", isBuffer, probeBuffer},
    {GlObjectKind::VertexArray, "vertex array", isVertexArray, probeVertexArray},
    {GlObjectKind::Texture, "texture", isTexture, probeTexture},
    {GlObjectKind::Framebuffer, "framebuffer", isFramebuffer, probeFramebuffer},
    {GlObjectKind::Renderbuffer, "renderbuffer", isRenderbuffer, probeRenderbuffer},
    {GlObjectKind::Sampler, "sampler", isSampler, probeSampler},
    {GlObjectKind::Query, "query", isQuery, probeQuery},
    {GlObjectKind::ProgramPipeline, "program pipeline", isProgramPipeline, probeNone},
    {GlObjectKind::TransformFeedback, "transform feedback", isTransformFeedback, probeNone},
};

// The limit moves as objects turn up: with a probe name of 10 it starts at 4106, and a live object
// at 4000 pushes it to 8096. The scan ends after scanMargin names in a row without a find.
long countLive(const KindQueries& kind, GLuint probeName) {
  long live = 0;
  GLuint limit = probeName + scanMargin;
  for (GLuint name = 1; name <= limit; ++name) {
    if (kind.isObject(name) != GL_TRUE) continue;
    ++live;
    limit = std::max(limit, name + scanMargin);
  }
  return live;
}

}  // namespace

GlObjectCensus GlObjectCensus::take() {
  GlObjectCensus census;
  for (const KindQueries& kind : kinds) {
    const GLuint probeName = kind.probe();
    census.live[static_cast<size_t>(kind.kind)] = countLive(kind, probeName);
  }
  return census;
}

// A kind that shrank adds zero rather than cancelling growth elsewhere: two more buffers and three
// fewer textures give 2.
long GlObjectCensus::increaseTo(const GlObjectCensus& later) const {
  long increase = 0;
  for (size_t i = 0; i < glObjectKindCount; ++i) increase += std::max(0L, later.live[i] - live[i]);
  return increase;
}

// Lists only the kinds that grew, as in "buffer 2, texture 1", and is empty when none did.
std::string GlObjectCensus::describeIncreaseTo(const GlObjectCensus& later) const {
  std::string text;
  for (size_t i = 0; i < glObjectKindCount; ++i) {
    const long increase = later.live[i] - live[i];
    if (increase <= 0) continue;
    if (!text.empty()) text += ", ";
    text += std::string(kinds[i].name) + " " + std::to_string(increase);
  }
  return text;
}

}  // namespace validator
