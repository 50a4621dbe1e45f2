/*
 * Moves pictures between memory and disk, using libpng's simplified API for PNG and a text header
 * plus raw floats for PFM. Each function stands alone and reports failure by returning false with
 * the path and the cause in `error`. The PNG functions free the png_image on their failure paths;
 * a completed write or read releases libpng's state by itself.
 */
#include "ImageFile.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

namespace {

// At this limit a read takes 16384 * 16384 * 4 bytes, 1 GiB, which still fits a 32-bit size.
constexpr png_uint_32 maxPngSide = 16384;

}  // namespace

bool writePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height,
              std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means tightly packed rows, so `pixels` must hold width * height * 4 bytes;
  // its size is not checked here.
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
  // Set before PNG_IMAGE_SIZE, which derives the bytes per pixel from the format; libpng then
  // converts greyscale, palette or RGB files to RGBA.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr) == 0) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // The outputs change only from here on, after a complete read, so a failed call leaves the
  // caller's picture as it was.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels = std::move(buffer);
  return true;
}

bool writePfm(const std::string& path, const host::Picture& picture, std::string& error) {
  static_assert(sizeof(float) == 4, "PFM stores 32-bit floats");
  std::ofstream file(path, std::ios::binary);
  if (file) {
    // The sign of the scale tells the byte order of the floats that follow.
    const uint32_t one = 1;
    // Looks at the lowest-addressed byte of the integer 1: it is 1 on a little-endian machine,
    // which gives the scale -1.0.
    const bool littleEndian = *reinterpret_cast<const unsigned char*>(&one) == 1;
    file << "PF\n" << picture.width << " " << picture.height << "\n"
         << (littleEndian ? "-1.0" : "1.0") << "\n";
    const size_t pixelCount = static_cast<size_t>(picture.width) * picture.height;
    std::vector<float> rgb(pixelCount * 3);
    for (size_t pixel = 0; pixel < pixelCount; ++pixel)
      std::memcpy(&rgb[pixel * 3], &picture.rgba[pixel * 4], 3 * sizeof(float));
    file.write(reinterpret_cast<const char*>(rgb.data()),
               static_cast<std::streamsize>(rgb.size() * sizeof(float)));
  }
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
