#include "output/ImageFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/AtomicFile.h"

namespace output {

namespace {

constexpr png_uint_32 maxPngSide = 16384;

// What libpng's callbacks share with the encoder. Plain data: a failing libpng
// call leaves by longjmp, past anything that would need destroying.
struct PngWriteState {
  std::FILE* file = nullptr;
  int writeErrno = 0;      // errno of the write that failed
  char message[256] = {};  // libpng's reason otherwise
};

// Fills row `row` (counted from the top) with 4 bytes a pixel.
using FillRow = void (*)(const void* context, int row, uint8_t* rgba);
using RowsWritten = void (*)(const void* context, int done, int total);

void onPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void onPngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, state->file) == length) return;
  state->writeErrno = errno != 0 ? errno : EIO;
  png_error(png, "write failed");
}

// The file is flushed once, when it is committed.
void onPngFlush(png_structp) {}

// Encodes a `width` x `height` RGBA picture into `state.file`, the sRGB chunk
// and filters as libpng's simplified writer gives them. Nothing in this frame
// has a destructor, so libpng's longjmp out of a failing call is safe here.
bool encodePng(PngWriteState& state, int width, int height, FillRow fill, RowsWritten rowsWritten, const void* context,
               uint8_t* rowBuffer) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
  if (png == nullptr) {
    std::snprintf(state.message, sizeof state.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    std::snprintf(state.message, sizeof state.message, "out of memory");
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &state, onPngWrite, onPngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row) {
    fill(context, row, rowBuffer);
    png_write_row(png, rowBuffer);
    rowsWritten(context, row + 1, height);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The rows of a PNG and who hears of them.
struct PngRows {
  std::function<void(int row, uint8_t* rgba)> fill;
  const RowProgress* onRows;
  const OnCommitted* onCommitted = nullptr;
};

bool writePngRows(const std::string& path, int width, int height, const PngRows& rows, std::string& error) {
  auto file = platform::AtomicFile::create(path, error);
  if (!file) return false;
  PngWriteState state;
  state.file = file->stream();
  std::vector<uint8_t> rowBuffer(static_cast<size_t>(width) * 4);
  const FillRow fill = [](const void* context, int row, uint8_t* rgba) {
    static_cast<const PngRows*>(context)->fill(row, rgba);
  };
  const RowsWritten rowsWritten = [](const void* context, int done, int total) {
    const RowProgress* onRows = static_cast<const PngRows*>(context)->onRows;
    if (onRows != nullptr && *onRows) (*onRows)(done, total);
  };
  if (!encodePng(state, width, height, fill, rowsWritten, &rows, rowBuffer.data())) {
    error = "cannot write " + path + ": " + (state.writeErrno != 0 ? std::strerror(state.writeErrno) : state.message);
    return false;
  }
  return file->commit(error, rows.onCommitted != nullptr ? *rows.onCommitted : OnCommitted());
}

}  // namespace

bool writePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height, std::string& error) {
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  const PngRows rows{[&](int row, uint8_t* rgba) {
                       std::memcpy(rgba, pixels.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
                     },
                     nullptr};
  return writePngRows(path, width, height, rows, error);
}

bool writePng(const std::string& path, const host::Picture& picture, std::string& error, const RowProgress& onRows,
              const OnCommitted& onCommitted) {
  const PngRows rows{[&picture](int row, uint8_t* rgba) { host::toRgba8Row(picture, row, rgba); }, &onRows,
                     &onCommitted};
  return writePngRows(path, picture.width, picture.height, rows, error);
}

bool readPng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height, std::string& error) {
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

bool writePfm(const std::string& path, const host::Picture& picture, std::string& error, const RowProgress& onRows,
              const OnCommitted& onCommitted) {
  static_assert(sizeof(float) == 4, "PFM stores 32-bit floats");
  auto file = platform::AtomicFile::create(path, error);
  if (!file) return false;
  std::FILE* stream = file->stream();
  // The sign of the scale tells the byte order of the floats that follow.
  const uint32_t one = 1;
  const bool littleEndian = *reinterpret_cast<const unsigned char*>(&one) == 1;
  const std::string header = "PF\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n" +
                             (littleEndian ? "-1.0" : "1.0") + "\n";
  bool written = std::fwrite(header.data(), 1, header.size(), stream) == header.size();
  std::vector<float> rgb(static_cast<size_t>(picture.width) * 3);
  for (int row = 0; written && row < picture.height; ++row) {
    const float* rgba = picture.rgba.data() + static_cast<size_t>(row) * picture.width * 4;
    for (int pixel = 0; pixel < picture.width; ++pixel)
      std::memcpy(&rgb[static_cast<size_t>(pixel) * 3], &rgba[static_cast<size_t>(pixel) * 4], 3 * sizeof(float));
    written = std::fwrite(rgb.data(), sizeof(float), rgb.size(), stream) == rgb.size();
    if (written && onRows) onRows(row + 1, picture.height);
  }
  if (!written) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return file->commit(error, onCommitted);
}

}  // namespace output
