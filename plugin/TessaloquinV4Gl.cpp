// GL objects of an instance and the per-frame draw.
#include <GL/glew.h>

#include <cstddef>

#include "ScreenGeometryBuild.h"
#include "ffgl/FFGLGlVersion.h"
#include "ffgl/FFGLGlew.h"
#include "plugin/LayerReach.h"
#include "plugin/ParameterTable.h"
#include "plugin/ScreenReach.h"
#include "plugin/ShaderSources.h"
#include "plugin/TessaloquinV4.h"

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

constexpr GLuint positionAttribute = 0;
constexpr GLuint reachingSlotsAttribute = 1;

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

  const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertexShaderSource);
  // Compiled even when the vertex stage failed, so both logs are written.
  const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentShaderSource);
  if (vertexShader == 0 || fragmentShader == 0) {
    if (vertexShader != 0) glDeleteShader(vertexShader);
    if (fragmentShader != 0) glDeleteShader(fragmentShader);
    return FF_FAIL;
  }

  shaderProgram = linkShaderProgram(vertexShader, fragmentShader);
  // The program keeps both stages alive while they stay attached.
  glDeleteShader(fragmentShader);
  if (shaderProgram == 0) {
    glDeleteShader(vertexShader);
    return FF_FAIL;
  }

  uniforms = FrameUniformLocations::find(shaderProgram);
  clipOriginQueryable = ffglGlVersionAtLeast(version, 4, 5) || GLEW_ARB_clip_control;

  GLint hostArrayBuffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &hostArrayBuffer);
  // Only a program with layer bounds can say where its shapes reach.
  if (screenGeometryBuild.rectangles && uniforms.layerReach.present()) setUpRectangles(vertexShader);
  glDeleteShader(vertexShader);

  glGenVertexArrays(1, &quadVertexArray);
  glGenBuffers(1, &quadVertexBuffer);
  glBindVertexArray(quadVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, quadVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof quadVertices, quadVertices, GL_STATIC_DRAW);
  describeVertices();
  // What the frames and ReleaseGl use, checked by the layer before each.
  AddOwnGlObject(FFGLOwnedGlObjects::Kind::program, shaderProgram);
  AddOwnGlObject(FFGLOwnedGlObjects::Kind::vertexArray, quadVertexArray);
  AddOwnGlObject(FFGLOwnedGlObjects::Kind::buffer, quadVertexBuffer);

  // Hosts expect their default GL state back: nothing the plug-in made stays
  // bound after a call. The vertex array keeps the buffer and attribute 0,
  // so these two are no loss; leaving them bound would change the host's
  // state (the validator checks it around every call).
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(hostArrayBuffer));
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

bool TessaloquinV4::useShapeProgram() {
  // glUseProgram is refused while transform feedback is active and not
  // paused: asked first, so that no GL error is left for the host.
  GLboolean feedbackActive = GL_FALSE;
  GLboolean feedbackPaused = GL_FALSE;
  glGetBooleanv(GL_TRANSFORM_FEEDBACK_ACTIVE, &feedbackActive);
  glGetBooleanv(GL_TRANSFORM_FEEDBACK_PAUSED, &feedbackPaused);
  if (feedbackActive == GL_TRUE && feedbackPaused != GL_TRUE) return false;
  glUseProgram(shaderProgram);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  return static_cast<GLuint>(current) == shaderProgram;
}

FFResult TessaloquinV4::RenderFrame(const FFProcessRecord*) {
  // Nothing is drawn and no state is changed when the program cannot be
  // made current: the draw would run the host's program. One line for each
  // run of such frames, not one a frame.
  if (!useShapeProgram()) {
    if (!programRefusalReported)
      debugLog("ERR: the program cannot be made current (transform feedback active?); nothing is drawn");
    programRefusalReported = true;
    return FF_FAIL;
  }
  programRefusalReported = false;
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

  // One copy of the values for the whole frame: a host's interface thread may
  // set a parameter while this thread draws, and the uniforms and the layer
  // bounds must describe the same picture.
  float values[parameterCount];
  for (uint32_t index = 0; index < parameterCount; ++index)
    values[index] = paramValues[index].load(std::memory_order_relaxed);

  ++frameCount;
  const float time = timeUniformAfter(frameCount);

  // The program draws at each pixel only the slot layers that can reach it;
  // from the same bounds, only over the rectangles they can reach, where the
  // build does that and the frame gains by it.
  LayerReach reach;
  const bool culls = uniforms.layerReach.present();
  if (culls) computeLayerReach(values, time, reach);
  uploadFrameUniforms(shaderProgram, uniforms,
                      FrameUniformValues{values, time, width, height, static_cast<float>(viewport[0]),
                                         static_cast<float>(viewport[1]), culls ? &reach : nullptr});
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
  if (shaderProgram != 0) glDeleteProgram(shaderProgram);
  if (quadVertexArray != 0) glDeleteVertexArrays(1, &quadVertexArray);
  if (quadVertexBuffer != 0) glDeleteBuffers(1, &quadVertexBuffer);
  if (backgroundProgram != 0) glDeleteProgram(backgroundProgram);
  if (rectangleVertexArray != 0) glDeleteVertexArrays(1, &rectangleVertexArray);
  if (rectangleVertexBuffer != 0) glDeleteBuffers(1, &rectangleVertexBuffer);
  backgroundProgram = rectangleVertexArray = rectangleVertexBuffer = 0;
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
