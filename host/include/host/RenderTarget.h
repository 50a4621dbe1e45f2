// A framebuffer object with one colour texture that a plug-in draws into, and
// read-back of its pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/GlObjects.h"
#include "platform/Result.h"

namespace host {

enum class PixelFormat {
  Rgba8,    // normalised 8-bit, what a host shows
  Rgba32F,  // 32-bit float, keeps values outside 0..1
};

class RenderTarget {
 public:
  // A one-line reason when the size is refused or the framebuffer is not complete.
  static platform::Result<std::unique_ptr<RenderTarget>> create(int width, int height, PixelFormat format);

  GLuint framebuffer() const { return fbo.get(); }
  int width() const { return targetWidth; }
  int height() const { return targetHeight; }

  // Binds the framebuffer and sets the viewport to all of it, as a host does before a draw.
  void bind() const;
  // RGBA, 4 values a pixel, rows bottom first (GL order).
  std::vector<float> readFloat() const;
  // Rows `firstRow` to `firstRow + rowCount - 1` (counted from the bottom) as floats.
  std::vector<float> readFloatRows(int firstRow, int rowCount) const;
  std::vector<uint8_t> readRgba8() const;

 private:
  RenderTarget() = default;
  void readInto(GLenum type, int firstRow, int rowCount, void* pixels) const;
  GlTexture texture;
  GlFramebuffer fbo;
  int targetWidth = 0;
  int targetHeight = 0;
};

// Rows top first, as image files store them.
std::vector<uint8_t> flipRows(const std::vector<uint8_t>& pixels, int width, int height);

}  // namespace host
