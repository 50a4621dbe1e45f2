/*
 * Owns a texture and a framebuffer that draws into it, and reads the pixels back as floats or
 * bytes. Creating and reading put the caller's framebuffer and texture bindings back through
 * BindingGuard, whereas bind() leaves the target bound for the drawing that follows. Both ways of
 * reading end in readInto().
 */
#include "host/RenderTarget.h"

#include <algorithm>

namespace host {

namespace {

// Restores the framebuffer and texture bindings that were current on entry.
class BindingGuard {
 public:
  BindingGuard() {
    // Draw and read bindings are saved apart because they can differ, and binding GL_FRAMEBUFFER
    // replaces both.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  }
  ~BindingGuard() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  }
  BindingGuard(const BindingGuard&) = delete;
  BindingGuard& operator=(const BindingGuard&) = delete;

 private:
  GLint drawFramebuffer = 0;
  GLint readFramebuffer = 0;
  GLint texture = 0;
};

}  // namespace

platform::Result<std::unique_ptr<RenderTarget>> RenderTarget::create(int width, int height, PixelFormat format) {
  if (width < 1 || height < 1) return platform::fail("a render target needs a width and height of at least 1");
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width > maxSize || height > maxSize)
    return platform::fail("a render target is limited to " + std::to_string(maxSize) + " pixels a side here");

  // Declared before the target, so it is destroyed after it: on the failure return below, the
  // half-made target deletes its GL objects first and then the old bindings come back.
  const BindingGuard guard;
  std::unique_ptr<RenderTarget> target(new RenderTarget());
  target->targetWidth = width;
  target->targetHeight = height;
  target->texture = makeTexture();
  glBindTexture(GL_TEXTURE_2D, target->texture.get());
  const bool isFloat = format == PixelFormat::Rgba32F;
  glTexImage2D(GL_TEXTURE_2D, 0, isFloat ? GL_RGBA32F : GL_RGBA8, width, height, 0, GL_RGBA,
               isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps. With level 0 alone the texture would be
  // incomplete for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  target->fbo = makeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, target->fbo.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->texture.get(), 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return platform::fail("the driver cannot render into a " + std::string(isFloat ? "float" : "8-bit") +
                          " target of " + std::to_string(width) + "x" + std::to_string(height));
  return target;
}

void RenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo.get());
  glViewport(0, 0, targetWidth, targetHeight);
}

// The buffer must hold targetWidth * rowCount * 4 values of the given type. Row 0 is the bottom
// row, as GL counts them.
void RenderTarget::readInto(GLenum type, int firstRow, int rowCount, void* pixels) const {
  const BindingGuard guard;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo.get());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, firstRow, targetWidth, rowCount, GL_RGBA, type, pixels);
}

std::vector<float> RenderTarget::readFloat() const { return readFloatRows(0, targetHeight); }

std::vector<float> RenderTarget::readFloatRows(int firstRow, int rowCount) const {
  // The cast comes first so that the whole product is computed in size_t and not in int.
  std::vector<float> pixels(static_cast<size_t>(targetWidth) * rowCount * 4);
  readInto(GL_FLOAT, firstRow, rowCount, pixels.data());
  return pixels;
}

std::vector<uint8_t> RenderTarget::readRgba8() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(targetWidth) * targetHeight * 4);
  readInto(GL_UNSIGNED_BYTE, 0, targetHeight, pixels.data());
  return pixels;
}

// Turns GL's bottom-first rows into top-first ones, or back. The input must hold width * height *
// 4 bytes. With height 3, row 0 goes to row 2 and row 1 stays in place.
std::vector<uint8_t> flipRows(const std::vector<uint8_t>& pixels, int width, int height) {
  std::vector<uint8_t> flipped(pixels.size());
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int row = 0; row < height; ++row) {
    const auto source = pixels.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
    std::copy(source, source + static_cast<std::ptrdiff_t>(rowBytes),
              flipped.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * rowBytes));
  }
  return flipped;
}

}  // namespace host
