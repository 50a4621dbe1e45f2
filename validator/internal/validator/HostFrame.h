// The host side of one draw: a framebuffer the plug-in draws into, the input
// textures an effect or mixer needs, and the process record that names them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/FFGLForward.h"
#include "host/GlObjects.h"
#include "host/RenderTarget.h"
#include "platform/Result.h"
#include "validator/GlHostState.h"

namespace validator {

// How the host's input pictures look. By default they are opaque, of the
// framebuffer's size, in textures of exactly that size.
struct InputPictures {
  int width = 0;  // 0: the framebuffer's
  int height = 0;
  int paddingWidth = 0;  // texture columns and rows past the picture (hardware size above the size)
  int paddingHeight = 0;
  uint8_t alpha = 255;
  bool inverted = false;  // the gradient the other way round: another picture of the same size
  std::string describe() const;
};

class HostFrame {
 public:
  // A failure saying why when the driver cannot make the framebuffer.
  static platform::Result<std::unique_ptr<HostFrame>> create(int width, int height, host::PixelFormat format,
                                                             uint32_t inputCount,
                                                             const InputPictures& pictures = InputPictures());

  // Binds the framebuffer and sets the viewport to all of it, as a host does.
  void bind() const { renderTarget->bind(); }
  // Fills the whole framebuffer with one colour (the host's own clear).
  void clear(float red, float green, float blue, float alpha) const;
  const host::RenderTarget& target() const { return *renderTarget; }
  HostFramebuffer framebuffer() const;
  // The record for function code 17: the input textures and this framebuffer.
  const FFProcessRecord& record() const;

  ~HostFrame();

 private:
  // The texture records and the process record that points at them.
  struct Records;

  HostFrame();
  std::unique_ptr<host::RenderTarget> renderTarget;
  std::vector<host::GlTexture> inputs;
  std::unique_ptr<Records> records;
};

}  // namespace validator
