/*
 * Writes a text header followed by the raw RGB floats, in the row order the picture holds them.
 */
#include "PfmFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

bool writePfm(const std::string& path, const host::Picture& picture, std::string& error) {
  static_assert(sizeof(float) == 4, "PFM stores 32-bit floats");
  std::ofstream file(path, std::ios::binary);
  if (file) {
    // The sign of the scale tells the byte order of the floats that follow.
    const uint32_t one = 1;
    const bool littleEndian = *reinterpret_cast<const unsigned char*>(&one) == 1;
    file << "PF\n" << picture.width << " " << picture.height << "\n"
         << (littleEndian ? "-1.0" : "1.0") << "\n";
    // Widened first, so that the product is computed in size_t.
    const size_t pixelCount = static_cast<size_t>(picture.width) * picture.height;
    std::vector<float> rgb(pixelCount * 3);
    // Pixel 2 copies rgba[8..10] to rgb[6..8] and skips the alpha in rgba[11].
    for (size_t pixel = 0; pixel < pixelCount; ++pixel)
      std::memcpy(&rgb[pixel * 3], &picture.rgba[pixel * 4], 3 * sizeof(float));
    file.write(reinterpret_cast<const char*>(rgb.data()),
               static_cast<std::streamsize>(rgb.size() * sizeof(float)));
  }
  // A file that did not open skips the block above and is reported here.
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
