// Text for labels, drawn with FreeType from a TrueType font file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace fonts {

// An RGBA image, 4 bytes a pixel, rows top first.
struct Rgba8Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

struct Colour {
  uint8_t red, green, blue;
};

class FontFace {
 public:
  // A failure with a one-line reason when the file is not a font FreeType reads.
  static platform::Result<std::unique_ptr<FontFace>> open(const std::string& path, int pixelHeight);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Width in pixels that `text` takes.
  int measure(const std::string& text) const;
  // Pixels from the baseline up to the top of the tallest letters.
  int ascent() const;
  // Blends `text` in `colour` onto `image`, its left edge at x and its baseline
  // at y; what falls outside the image is clipped.
  void draw(Rgba8Image& image, int x, int y, const std::string& text, Colour colour) const;

 private:
  struct Handles;
  explicit FontFace(std::unique_ptr<Handles> handles);
  std::unique_ptr<Handles> handles;
};

}  // namespace fonts
