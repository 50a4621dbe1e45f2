/*
 * Measures text and paints it onto an RGBA image with one face of a font file. An object exists
 * only once open has succeeded, so the other methods use the handles unchecked. Strings are walked
 * byte by byte, each byte as one character code, so a UTF-8 letter beyond ASCII becomes several
 * glyphs. Measuring and drawing load into the face's single glyph slot, so one object must not
 * serve two threads at once.
 */
#include "fonts/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace fonts {

// The face goes first because FT_Done_FreeType also frees the library's faces; the null checks
// cover an open that stopped halfway.
struct FontFace::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Handles() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

FontFace::FontFace(std::unique_ptr<Handles> handles) : handles(std::move(handles)) {}
FontFace::~FontFace() = default;

platform::Result<std::unique_ptr<FontFace>> FontFace::open(const std::string& path, int pixelHeight) {
  auto handles = std::make_unique<Handles>();
  if (FT_Init_FreeType(&handles->library) != 0) return platform::fail("FreeType cannot start");
  if (FT_New_Face(handles->library, path.c_str(), 0, &handles->face) != 0)
    return platform::fail("cannot read the font " + path +
                          " (Debian: apt-get install fonts-dejavu-core, or name one with --font)");
  if (FT_Set_Pixel_Sizes(handles->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
    return platform::fail("the font " + path + " has no size of " + std::to_string(pixelHeight) + " pixels");
  return std::unique_ptr<FontFace>(new FontFace(std::move(handles)));
}

int FontFace::measure(const std::string& text) const {
  long advance = 0;
  for (const char c : text) {
    if (FT_Load_Char(handles->face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0)
      advance += handles->face->glyph->advance.x;
  }
  // Advances are in 64ths of a pixel and are summed before rounding down: 1440 units give 22
  // pixels.
  return static_cast<int>(advance >> 6);
}

int FontFace::ascent() const { return static_cast<int>(handles->face->size->metrics.ascender >> 6); }

void FontFace::draw(Rgba8Image& image, int x, int y, const std::string& text, Colour colour) const {
  long penX = static_cast<long>(x) << 6;
  for (const char c : text) {
    if (FT_Load_Char(handles->face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = handles->face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    const int left = static_cast<int>(penX >> 6) + glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline while image rows count downwards: baseline 20
    // and bitmap_top 9 start at row 11.
    const int top = y - glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int imageY = top + static_cast<int>(row);
      if (imageY < 0 || imageY >= image.height) continue;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int imageX = left + static_cast<int>(column);
        if (imageX < 0 || imageX >= image.width) continue;
        const unsigned coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
        uint8_t* pixel = &image.pixels[(static_cast<size_t>(imageY) * image.width + imageX) * 4];
        const uint8_t channels[3] = {colour.red, colour.green, colour.blue};
        // Adding 127 rounds to the nearest: 215 over 22 at coverage 128 gives 30441 / 255 = 119.
        // Alpha stays as it was.
        for (int channel = 0; channel < 3; ++channel)
          pixel[channel] =
              static_cast<uint8_t>((channels[channel] * coverage + pixel[channel] * (255 - coverage) + 127) / 255);
      }
    }
    penX += glyph->advance.x;
  }
}

}  // namespace fonts
