// GL objects of an instance and the per-frame draw.
#include <GL/glew.h>

#include <cstddef>

#include "ProgramCacheBuild.h"
#include "ScreenGeometryBuild.h"
#include "ffgl/FFGLGlVersion.h"
#include "ffgl/FFGLGlew.h"
#include "plugin/LayerReach.h"
#include "plugin/ParameterTable.h"
#include "plugin/ScreenReach.h"
#include "plugin/ShaderSources.h"
#include "plugin/TessaloquinV4.h"
#include "plugin/VertexAttributes.h"

namespace plugin {

namespace {

// Clip-space corners of the full-screen quad, drawn as one triangle strip;
// every slot may reach any of its pixels.
constexpr RectangleVertex quadVertices[4] = {
    {-1.0f, -1.0f, ScreenReach::everySlot},
    {1.0f, -1.0f, ScreenReach::everySlot},
    {-1.0f, 1.0f, ScreenReach::everySlot},
    {1.0f, 1.0f, ScreenReach::everySlot},
};

constexpr GLint fallbackWidth = 1920;
constexpr GLint fallbackHeight = 1080;

// The rectangles' vertices: two triangles a rectangle.
constexpr int verticesPerRectangle = 6;
constexpr GLsizeiptr rectangleBufferBytes =
    static_cast<GLsizeiptr>(sizeof(RectangleVertex)) * verticesPerRectangle * ScreenReach::maxRectangles;

// The layout of RectangleVertex in the bound buffer, for the bound vertex
// array: both attributes fed from it. (A disabled attribute would read the
// context's current value, which the host may have set to anything.)
void describeVertices() {
  constexpr auto stride = static_cast<GLsizei>(sizeof(RectangleVertex));
  glVertexAttribPointer(positionAttribute, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(positionAttribute);
  glVertexAttribIPointer(reachingSlotsAttribute, 1, GL_UNSIGNED_INT, stride,
                         reinterpret_cast<const void*>(offsetof(RectangleVertex, slotMask)));
  glEnableVertexAttribArray(reachingSlotsAttribute);
}

// The instance's objects recorded at set-up, and the most that frames add
// beside them (every kept specialised program and one being built): room for
// them all is made at set-up, so that no frame allocates to record one.
constexpr size_t objectsMadeInSetup = 6;
constexpr size_t objectsMadeInFrames = ProgramCache::capacity + 1;

// The host's vertex array and array buffer bindings, taken when made and put
// back when it goes: on every way out of SetupGl, a failed allocation's
// exception too, the host finds its bindings as it left them.
class HostBindings {
 public:
  HostBindings() {
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  }
  ~HostBindings() {
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  }
  HostBindings(const HostBindings&) = delete;
  HostBindings& operator=(const HostBindings&) = delete;

 private:
  GLint vertexArray = 0;
  GLint arrayBuffer = 0;
};

// A shader object, deleted when it goes (a program it is attached to keeps it
// until the program goes), however SetupGl ends.
class ShaderObject {
 public:
  explicit ShaderObject(GLuint name) : name(name) {}
  ~ShaderObject() {
    if (name != 0) glDeleteShader(name);
  }
  ShaderObject(const ShaderObject&) = delete;
  ShaderObject& operator=(const ShaderObject&) = delete;
  GLuint get() const { return name; }

 private:
  GLuint name;
};

}  // namespace

FFResult TessaloquinV4::SetupGl(const FFViewportRecord*) {
  if (!ffglCallGlewInit()) return FF_FAIL;
  // Checked before anything is compiled: an older context's compiler would
  // report something beside the point about the GLSL 4.10 texts.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!ffglGlVersionAtLeast(version, 4, 1)) {
    debugLog("ERR: needs OpenGL 4.1 or later; this context is %s", version != nullptr ? version : "of no version");
    return FF_FAIL;
  }

  // Whatever way SetupGl ends (an error, or an exception of a failed
  // allocation, after which the layer calls ReleaseGl for what was made), the
  // shaders go and the host's bindings are put back; ReleaseGl deletes the rest.
  const HostBindings hostBindings;
  const ShaderObject vertexShader(compileShader(GL_VERTEX_SHADER, vertexShaderSource));
  // Compiled even when the vertex stage failed, so both logs are written.
  const ShaderObject fragmentShader(compileShader(GL_FRAGMENT_SHADER, fragmentShaderSource));
  if (vertexShader.get() == 0 || fragmentShader.get() == 0) return FF_FAIL;

  // The program keeps both stages alive while they stay attached.
  const GLuint linked = linkShaderProgram(vertexShader.get(), fragmentShader.get());
  if (linked == 0) return FF_FAIL;
  generalProgram = PictureProgram::locate(linked);
  OwnGlObjectsToChange().reserve(objectsMadeInSetup + objectsMadeInFrames);
  AddOwnGlObject(FFGLOwnedGlObjects::Kind::program, generalProgram.name);
  clipOriginQueryable = ffglGlVersionAtLeast(version, 4, 5) || GLEW_ARB_clip_control;

  // Only a program with layer bounds can say where its shapes reach, and be specialised.
  const bool bounded = generalProgram.uniforms.layerReach.present();
  if (screenGeometryBuild.rectangles && bounded) setUpRectangles(vertexShader.get());
  if (programCacheBuild.specialised && bounded)
    programs = std::make_unique<ProgramCache>(programCacheBuild.policy, vertexShaderSource, fragmentShaderSource);

  glGenVertexArrays(1, &quadVertexArray);
  glGenBuffers(1, &quadVertexBuffer);
  glBindVertexArray(quadVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, quadVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof quadVertices, quadVertices, GL_STATIC_DRAW);
  describeVertices();
  // What the frames and ReleaseGl use, checked by the layer before each.
  AddOwnGlObject(FFGLOwnedGlObjects::Kind::vertexArray, quadVertexArray);
  AddOwnGlObject(FFGLOwnedGlObjects::Kind::buffer, quadVertexBuffer);

  // Hosts expect their GL state back: nothing the plug-in made stays bound
  // after a call (hostBindings puts the host's back). The vertex array keeps
  // the buffer and both attributes, so that is no loss; leaving them bound
  // would change the host's state (the validator checks it around every call).
  return FF_SUCCESS;
}

void TessaloquinV4::setUpRectangles(GLuint vertexShader) {
  const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, backgroundFragmentShaderSource);
  if (fragmentShader != 0) {
    backgroundProgram = linkShaderProgram(vertexShader, fragmentShader);
    glDeleteShader(fragmentShader);
  }
  // Without it every frame is one quad of the full program, as it would be anyway.
  if (backgroundProgram == 0) {
    debugLog("ERR: the background program did not build; every frame is drawn as one quad");
    return;
  }
  screenReach = std::make_unique<ScreenReach>();
  rectangleVertexData =
      std::make_unique<RectangleVertex[]>(static_cast<size_t>(verticesPerRectangle) * ScreenReach::maxRectangles);
  glGenVertexArrays(1, &rectangleVertexArray);
  glGenBuffers(1, &rectangleVertexBuffer);
  glBindVertexArray(rectangleVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, rectangleVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, rectangleBufferBytes, nullptr, GL_STREAM_DRAW);
  describeVertices();
  glBindVertexArray(0);
  AddOwnGlObject(FFGLOwnedGlObjects::Kind::program, backgroundProgram);
  AddOwnGlObject(FFGLOwnedGlObjects::Kind::vertexArray, rectangleVertexArray);
  AddOwnGlObject(FFGLOwnedGlObjects::Kind::buffer, rectangleVertexBuffer);
}

bool TessaloquinV4::drawRectangles(const float* values, const LayerReach& reach, const GLint* viewport, GLint width,
                                   GLint height, bool upperLeftOrigin) {
  const ScreenViewport screen{viewport[0], viewport[1], width, height};
  computeScreenReach(values, reach, screen, *screenReach, screenGeometryBuild.options);
  if (screenReach->oneQuad) return false;

  const int drawn = screenReach->drawnCount;
  const int background = screenReach->backgroundCount;
  const ClipOrigin origin = upperLeftOrigin ? ClipOrigin::UpperLeft : ClipOrigin::LowerLeft;
  RectangleVertex* vertices = rectangleVertexData.get();
  rectangleVertices(screenReach->rectangles, screenReach->slotMasks, drawn, screen, origin, vertices);
  rectangleVertices(screenReach->background(), nullptr, background, screen, origin,
                    vertices + verticesPerRectangle * drawn);
  // The buffer orphaned (a fresh store of the size made at instantiation, the
  // driver's to hand out: no waiting for a frame that may still read the last
  // one), then this frame's rectangles into it; the host's buffer binding
  // back as it was.
  GLint hostArrayBuffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &hostArrayBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, rectangleVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, rectangleBufferBytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0,
                  static_cast<GLsizeiptr>(sizeof(RectangleVertex)) * verticesPerRectangle * (drawn + background),
                  vertices);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(hostArrayBuffer));

  glBindVertexArray(rectangleVertexArray);
  // The full program is in use with the frame's uniforms.
  if (drawn > 0) glDrawArrays(GL_TRIANGLES, 0, verticesPerRectangle * drawn);
  if (background > 0) {
    glUseProgram(backgroundProgram);
    glDrawArrays(GL_TRIANGLES, verticesPerRectangle * drawn, verticesPerRectangle * background);
  }
  return true;
}

bool TessaloquinV4::useShapeProgram(unsigned int program) {
  // glUseProgram is refused while transform feedback is active and not
  // paused: asked first, so that no GL error is left for the host.
  GLboolean feedbackActive = GL_FALSE;
  GLboolean feedbackPaused = GL_FALSE;
  glGetBooleanv(GL_TRANSFORM_FEEDBACK_ACTIVE, &feedbackActive);
  glGetBooleanv(GL_TRANSFORM_FEEDBACK_PAUSED, &feedbackPaused);
  if (feedbackActive == GL_TRUE && feedbackPaused != GL_TRUE) return false;
  glUseProgram(program);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  return static_cast<GLuint>(current) == program;
}

FFResult TessaloquinV4::RenderFrame(const FFProcessRecord*) {
  // One copy of the values for the whole frame: a host's interface thread may
  // set a parameter while this thread draws, and the program chosen, the
  // uniforms and the layer bounds must describe the same picture.
  float values[parameterCount];
  for (uint32_t index = 0; index < parameterCount; ++index)
    values[index] = paramValues[index].load(std::memory_order_relaxed);

  // The program of this frame's settings where one is ready, else the general one.
  const PictureProgram program = programs ? programs->programFor(values, generalProgram, OwnGlObjectsToChange())
                                          : generalProgram;
  // Nothing is drawn and no state is changed when the program cannot be
  // made current: the draw would run the host's program. One line for each
  // run of such frames, not one a frame.
  if (!useShapeProgram(program.name)) {
    if (!programRefusalReported)
      debugLog("ERR: the program cannot be made current (transform feedback active?); nothing is drawn");
    programRefusalReported = true;
    return FF_FAIL;
  }
  programRefusalReported = false;
  lastProgram = program.name;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);

  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  float width = static_cast<float>(viewport[2]);
  float height = static_cast<float>(viewport[3]);
  if (width < 1.0f) {
    glViewport(0, 0, fallbackWidth, fallbackHeight);
    viewport[0] = 0;
    viewport[1] = 0;
    width = static_cast<float>(fallbackWidth);
    height = static_cast<float>(fallbackHeight);
  }
  // Where clip y = -1 lands: the window's bottom, or with glClipControl's
  // GL_UPPER_LEFT its top (a one-quad frame covers the viewport either way).
  GLint clipOrigin = GL_LOWER_LEFT;
  if (clipOriginQueryable) glGetIntegerv(GL_CLIP_ORIGIN, &clipOrigin);

  ++frameCount;
  const float time = timeUniformAfter(frameCount);

  // The program draws at each pixel only the slot layers that can reach it;
  // from the same bounds, only over the rectangles they can reach, where the
  // build does that and the frame gains by it.
  LayerReach reach;
  const bool culls = program.uniforms.layerReach.present();
  if (culls) computeLayerReach(values, time, reach);
  uploadFrameUniforms(program.name, program.uniforms,
                      FrameUniformValues{.params = values,
                                         .time = time,
                                         .width = width,
                                         .height = height,
                                         .originX = static_cast<float>(viewport[0]),
                                         .originY = static_cast<float>(viewport[1]),
                                         .reach = culls ? &reach : nullptr});
  bool drawnInRectangles = false;
  if (culls && screenReach)
    drawnInRectangles = drawRectangles(values, reach, viewport, static_cast<GLint>(width), static_cast<GLint>(height),
                                       clipOrigin == GL_UPPER_LEFT);

  if (!drawnInRectangles) {
    glBindVertexArray(quadVertexArray);
    // Attribute 0 is enabled in the vertex array already: enabled again at every
    // frame by design (one cheap call, no change of state), not by oversight.
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  glBindVertexArray(0);
  glUseProgram(0);
  return FF_SUCCESS;
}

FFResult TessaloquinV4::ReleaseGl() {
  if (programs) programs->release(OwnGlObjectsToChange());
  programs.reset();
  if (generalProgram.name != 0) glDeleteProgram(generalProgram.name);
  if (quadVertexArray != 0) glDeleteVertexArrays(1, &quadVertexArray);
  if (quadVertexBuffer != 0) glDeleteBuffers(1, &quadVertexBuffer);
  if (backgroundProgram != 0) glDeleteProgram(backgroundProgram);
  if (rectangleVertexArray != 0) glDeleteVertexArrays(1, &rectangleVertexArray);
  if (rectangleVertexBuffer != 0) glDeleteBuffers(1, &rectangleVertexBuffer);
  generalProgram = PictureProgram{};
  backgroundProgram = rectangleVertexArray = rectangleVertexBuffer = 0;
  quadVertexArray = quadVertexBuffer = 0;
  lastProgram = 0;
  screenReach.reset();
  rectangleVertexData.reset();
  return FF_SUCCESS;
}

GLuint TessaloquinV4::compileShader(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != 0) return shader;

  char log[1024] = {0};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  debugLog("ERR: %s", log);
  glDeleteShader(shader);
  return 0;
}

GLuint TessaloquinV4::linkShaderProgram(GLuint vertexShader, GLuint fragmentShader) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  glBindAttribLocation(program, positionAttribute, "position");
  glBindAttribLocation(program, reachingSlotsAttribute, "reachingSlots");
  glLinkProgram(program);
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status != 0) return program;

  char log[1024] = {0};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  debugLog("ERR: %s", log);
  glDeleteProgram(program);
  return 0;
}

}  // namespace plugin
