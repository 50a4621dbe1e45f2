#include "PngFile.h"

#include <png.h>

#include <utility>

namespace {

constexpr png_uint_32 maxPngSide = 16384;

}  // namespace

bool writePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height,
              std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) == 0) {
    error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool readPng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
             std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // The file says how large it is: keep within what the tool renders.
  if (image.width > maxPngSide || image.height > maxPngSide) {
    error = "cannot read " + path + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " is larger than " + std::to_string(maxPngSide) + " pixels a side";
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr) == 0) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels = std::move(buffer);
  return true;
}
