/*
 * Puts the GL context into the state a host would hand to a plug-in, in one of a few named
 * scenarios. applyHostState first resets bindings, capabilities, fixed functions and pixel storage
 * through the helpers, then sets the viewport and scissor box from the target, and last lays the
 * scenario's departures over those defaults. It works on the current context, so one must be
 * current and GLEW initialised before the call. State that needs a newer GL version is touched
 * after a version check.
 */
#include "validator/GlHostState.h"

#include <cstring>

#include "validator/GlStateCapture.h"

namespace validator {

namespace {

// Clears units up to the smaller of capturedTextureUnits and the context's own limit, since
// activating a unit past that limit is a GL error.
void unbindTextures() {
  static const GLenum targets[] = {GL_TEXTURE_1D,
                                   GL_TEXTURE_2D,
                                   GL_TEXTURE_3D,
                                   GL_TEXTURE_1D_ARRAY,
                                   GL_TEXTURE_2D_ARRAY,
                                   GL_TEXTURE_RECTANGLE,
                                   GL_TEXTURE_CUBE_MAP,
                                   GL_TEXTURE_BUFFER,
                                   GL_TEXTURE_2D_MULTISAMPLE,
                                   GL_TEXTURE_2D_MULTISAMPLE_ARRAY};
  GLint unitLimit = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &unitLimit);
  for (int unit = 0; unit < capturedTextureUnits && unit < unitLimit; ++unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    for (GLenum target : targets) glBindTexture(target, 0);
    if (GLEW_VERSION_4_0) glBindTexture(GL_TEXTURE_CUBE_MAP_ARRAY, 0);
    glBindSampler(static_cast<GLuint>(unit), 0);
  }
  // The loop leaves the last unit active, so the default unit 0 has to be selected again.
  glActiveTexture(GL_TEXTURE0);
}

// The element array buffer is not among the targets because its binding belongs to the vertex
// array object; binding vertex array 0 takes it away.
void unbindBuffers() {
  static const GLenum targets[] = {
      GL_ARRAY_BUFFER,        GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER,         GL_PIXEL_PACK_BUFFER,
      GL_PIXEL_UNPACK_BUFFER, GL_UNIFORM_BUFFER,   GL_TRANSFORM_FEEDBACK_BUFFER, GL_TEXTURE_BUFFER};
  for (GLenum target : targets) glBindBuffer(target, 0);
  if (GLEW_VERSION_4_0) glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
  if (GLEW_VERSION_4_2) glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
  if (GLEW_VERSION_4_3) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
  }
  glBindVertexArray(0);
  if (GLEW_VERSION_4_0) glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
}

// Zero is the GL default for these settings except the two alignments, whose default is 4.
void resetPixelStore() {
  static const GLenum zeroed[] = {
      GL_UNPACK_ROW_LENGTH, GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_IMAGES,
      GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST,    GL_PACK_ROW_LENGTH,  GL_PACK_IMAGE_HEIGHT,  GL_PACK_SKIP_ROWS,
      GL_PACK_SKIP_PIXELS,  GL_PACK_SKIP_IMAGES,    GL_PACK_SWAP_BYTES,  GL_PACK_LSB_FIRST};
  for (GLenum name : zeroed) glPixelStorei(name, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

void resetCapabilities() {
  static const GLenum disabled[] = {GL_BLEND,
                                    GL_DEPTH_TEST,
                                    GL_DEPTH_CLAMP,
                                    GL_CULL_FACE,
                                    GL_POLYGON_OFFSET_FILL,
                                    GL_POLYGON_OFFSET_LINE,
                                    GL_POLYGON_OFFSET_POINT,
                                    GL_LINE_SMOOTH,
                                    GL_POLYGON_SMOOTH,
                                    GL_PROGRAM_POINT_SIZE,
                                    GL_RASTERIZER_DISCARD,
                                    GL_PRIMITIVE_RESTART,
                                    GL_TEXTURE_CUBE_MAP_SEAMLESS,
                                    GL_FRAMEBUFFER_SRGB,
                                    GL_COLOR_LOGIC_OP,
                                    GL_SAMPLE_ALPHA_TO_COVERAGE,
                                    GL_SAMPLE_ALPHA_TO_ONE,
                                    GL_SAMPLE_COVERAGE,
                                    GL_SAMPLE_MASK,
                                    GL_SCISSOR_TEST,
                                    GL_STENCIL_TEST};
  for (GLenum capability : disabled) glDisable(capability);
  // GL guarantees at least eight clip distances, so these enumerants are valid in every context.
  for (int plane = 0; plane < 8; ++plane) glDisable(static_cast<GLenum>(GL_CLIP_DISTANCE0 + plane));
  if (GLEW_VERSION_4_0) glDisable(GL_SAMPLE_SHADING);
  if (GLEW_VERSION_4_3) glDisable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
  // Dithering and multisampling are the two capabilities here that GL itself starts with enabled.
  glEnable(GL_DITHER);
  glEnable(GL_MULTISAMPLE);
}

void resetFixedFunctions() {
  // One and zero make the source replace the destination, so enabling GL_BLEND alone does not
  // change what is drawn.
  glBlendFunc(GL_ONE, GL_ZERO);
  glBlendEquation(GL_FUNC_ADD);
  glBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDepthRange(0.0, 1.0);
  glClearDepth(1.0);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glPolygonOffset(0.0f, 0.0f);
  glLineWidth(1.0f);
  glPointSize(1.0f);
  glProvokingVertex(GL_LAST_VERTEX_CONVENTION);
  glPrimitiveRestartIndex(0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glLogicOp(GL_COPY);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glStencilMask(~0u);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glClearStencil(0);
}

}  // namespace

// The vector is static, so the pointers findHostStateScenario hands out stay valid after it
// returns. The first scenario has both flags off and is the plain default.
const std::vector<HostStateScenario>& hostStateScenarios() {
  static const std::vector<HostStateScenario> scenarios = {
      {"default", "every state at the FFGL 2 host default", false, false},
      {"blend-and-depth-on", "the host left blending and depth testing on", true, false},
      {"zero-width-viewport", "the host's viewport has width 0", false, true},
  };
  return scenarios;
}

const HostStateScenario* findHostStateScenario(const char* name) {
  for (const HostStateScenario& scenario : hostStateScenarios())
    if (std::strcmp(scenario.name, name) == 0) return &scenario;
  return nullptr;
}

void applyHostState(const HostStateScenario& scenario, const HostFramebuffer& target) {
  glUseProgram(0);
  if (GLEW_VERSION_4_1) glBindProgramPipeline(0);
  unbindTextures();
  unbindBuffers();
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // The framebuffer is bound before the draw and read buffers are chosen, because those choices
  // are stored in the bound framebuffer. GL_COLOR_ATTACHMENT0 needs a framebuffer object, so
  // target.framebuffer must not be 0.
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  const GLenum colour = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &colour);
  glReadBuffer(colour);
  resetCapabilities();
  resetFixedFunctions();
  resetPixelStore();
  glViewport(0, 0, scenario.zeroWidthViewport ? 0 : target.width, target.height);
  // The scissor box keeps the full width even when the viewport has width 0; the scissor test
  // itself is off.
  glScissor(0, 0, target.width, target.height);
  // This comes after resetCapabilities, which would switch both off again.
  if (scenario.blendAndDepthOn) {
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }
}

}  // namespace validator
