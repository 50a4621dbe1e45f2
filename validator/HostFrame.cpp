/*
 * Builds what a host hands over for one draw: a render target, gradient input textures and the
 * process record that refers to them. HostFrame::create makes them in that order and fills the
 * record last, when the vectors it points into have stopped growing. The record only borrows those
 * pointers, so it may be used only while its HostFrame lives. Uploading a texture and clearing the
 * target each put back the GL binding they change. A GL context must be current for creating and
 * clearing.
 */
#include "validator/HostFrame.h"

#include <algorithm>

#include "ffgl/FFGLTypes.h"

namespace validator {

namespace {

// An input picture with something in it: a gradient, in a texture that may
// be larger than the picture (its padding a colour of its own, which a
// plug-in that samples past the picture shows).
host::GlTexture makeInputTexture(int width, int height, const InputPictures& pictures) {
  const int textureWidth = width + pictures.paddingWidth;
  const int textureHeight = height + pictures.paddingHeight;
  // Four bytes per texel, padding included. The cast comes first so that the product is worked out
  // in size_t and not in int.
  std::vector<uint8_t> pixels(static_cast<size_t>(textureWidth) * textureHeight * 4);
  for (int y = 0; y < textureHeight; ++y) {
    for (int x = 0; x < textureWidth; ++x) {
      uint8_t* pixel = &pixels[(static_cast<size_t>(y) * textureWidth + x) * 4];
      // Padding is opaque magenta whatever alpha the picture has. The gradient's blue is 128 or
      // 32, so no picture texel can be mistaken for it.
      if (x >= width || y >= height) {
        pixel[0] = 255, pixel[1] = 0, pixel[2] = 255, pixel[3] = 255;
        continue;
      }
      const int across = pictures.inverted ? width - 1 - x : x;
      const int down = pictures.inverted ? height - 1 - y : y;
      // Runs from 0 at the first column to 255 at the last: at width 64, column 32 gives 255 * 32
      // / 63 = 129. The max keeps a picture one texel wide from dividing by zero.
      pixel[0] = static_cast<uint8_t>(255 * across / std::max(1, width - 1));
      pixel[1] = static_cast<uint8_t>(255 * down / std::max(1, height - 1));
      pixel[2] = pictures.inverted ? 32 : 128;
      pixel[3] = pictures.alpha;
    }
  }
  host::GlTexture texture = host::makeTexture();
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, texture.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Only level 0 is uploaded. GL's default minifying filter wants mipmaps, and without this line
  // the texture would be incomplete and not sample as the picture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return texture;
}

}  // namespace

// Names only what departs from the defaults, so a failure message shows which property of the
// inputs mattered.
std::string InputPictures::describe() const {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (width > 0 || height > 0) add(std::to_string(width) + "x" + std::to_string(height) + " pictures");
  if (paddingWidth > 0 || paddingHeight > 0)
    add("textures " + std::to_string(paddingWidth) + " texels wider and " + std::to_string(paddingHeight) +
        " higher than their pictures");
  if (alpha != 255) add("alpha " + std::to_string(alpha) + "/255");
  if (inverted) add("the gradient reversed");
  return text.empty() ? "opaque inputs of the viewport's size" : text;
}

// The process record points into `pointers`, whose entries point into `textures`. Growing either
// vector after create has linked them would leave those pointers dangling.
struct HostFrame::Records {
  std::vector<FFTextureRecord> textures;
  std::vector<FFTextureRecord*> pointers;
  FFProcessRecord process{};
};

HostFrame::HostFrame() : records(std::make_unique<Records>()) {}

// Defined here because the unique_ptr to Records needs the complete type to delete it.
HostFrame::~HostFrame() = default;

const FFProcessRecord& HostFrame::record() const { return records->process; }

platform::Result<std::unique_ptr<HostFrame>> HostFrame::create(int width, int height, host::PixelFormat format,
                                                               uint32_t inputCount, const InputPictures& pictures) {
  std::unique_ptr<HostFrame> frame(new HostFrame());
  auto target = host::RenderTarget::create(width, height, format);
  if (!target) return std::move(target).failure();
  frame->renderTarget = std::move(*target);
  // A picture width or height of 0 or less means the target's own, each decided separately.
  const int pictureWidth = pictures.width > 0 ? pictures.width : width;
  const int pictureHeight = pictures.height > 0 ? pictures.height : height;
  for (uint32_t i = 0; i < inputCount; ++i) {
    frame->inputs.push_back(makeInputTexture(pictureWidth, pictureHeight, pictures));
    FFTextureRecord record{};
    record.width = static_cast<uint32_t>(pictureWidth);
    record.height = static_cast<uint32_t>(pictureHeight);
    // A picture 64 wide with 16 texels of padding is recorded as width 64 and hardwareWidth 80, so
    // its right edge lies at texture coordinate 64 / 80 = 0.8.
    record.hardwareWidth = static_cast<uint32_t>(pictureWidth + pictures.paddingWidth);
    record.hardwareHeight = static_cast<uint32_t>(pictureHeight + pictures.paddingHeight);
    record.handle = frame->inputs.back().get();
    frame->records->textures.push_back(record);
  }
  // A loop of its own, after the last push_back: taking addresses while the vector still grows
  // could leave them pointing at moved-from storage.
  for (FFTextureRecord& record : frame->records->textures) frame->records->pointers.push_back(&record);
  frame->records->process.numInputTextures = inputCount;
  frame->records->process.inputTextures = inputCount > 0 ? frame->records->pointers.data() : nullptr;
  frame->records->process.hostFbo = frame->renderTarget->framebuffer();
  return frame;
}

// Only the draw binding is touched. The scissor and colour mask in force still limit what is
// cleared.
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
