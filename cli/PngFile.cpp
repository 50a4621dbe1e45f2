/*
 * Writes 8-bit RGBA pixels to a PNG file through libpng's simplified interface.
 */
#include "PngFile.h"

#include <png.h>

bool writePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height,
              std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means tightly packed rows, so pixels must hold width * height * 4 bytes.
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) == 0) {
    error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}
