#include "HostFrame.h"

#include <algorithm>

namespace validator {

namespace {

// An input picture with something in it: a gradient, opaque.
host::GlTexture makeInputTexture(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      pixel[0] = static_cast<uint8_t>(255 * x / std::max(1, width - 1));
      pixel[1] = static_cast<uint8_t>(255 * y / std::max(1, height - 1));
      pixel[2] = 128;
      pixel[3] = 255;
    }
  }
  host::GlTexture texture = host::makeTexture();
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, texture.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return texture;
}

}  // namespace

std::unique_ptr<HostFrame> HostFrame::create(int width, int height, host::PixelFormat format, uint32_t inputCount,
                                             std::string& error) {
  std::unique_ptr<HostFrame> frame(new HostFrame());
  frame->renderTarget = host::RenderTarget::create(width, height, format, error);
  if (!frame->renderTarget) return nullptr;
  for (uint32_t i = 0; i < inputCount; ++i) {
    frame->inputs.push_back(makeInputTexture(width, height));
    FFTextureRecord record{};
    record.width = record.hardwareWidth = static_cast<uint32_t>(width);
    record.height = record.hardwareHeight = static_cast<uint32_t>(height);
    record.handle = frame->inputs.back().get();
    frame->textureRecords.push_back(record);
  }
  for (FFTextureRecord& record : frame->textureRecords) frame->texturePointers.push_back(&record);
  frame->process.numInputTextures = inputCount;
  frame->process.inputTextures = inputCount > 0 ? frame->texturePointers.data() : nullptr;
  frame->process.hostFbo = frame->renderTarget->framebuffer();
  return frame;
}

void HostFrame::clear(float red, float green, float blue, float alpha) const {
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, renderTarget->framebuffer());
  const GLfloat colour[4] = {red, green, blue, alpha};
  glClearBufferfv(GL_COLOR, 0, colour);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
}

HostFramebuffer HostFrame::framebuffer() const {
  return HostFramebuffer{renderTarget->framebuffer(), renderTarget->width(), renderTarget->height()};
}

}  // namespace validator
