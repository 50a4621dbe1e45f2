// A FIFO given where a picture is read (compare, --input) is refused at once,
// with the file's name and why: opening it for reading would wait for a
// writer for ever.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "output/ImageFile.h"
#include "testsupport/ScratchFolder.h"

namespace {

class PngReadingPosix : public ScratchFolder {};

TEST_F(PngReadingPosix, AFifoIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(at("fifo.png").c_str(), 0666), 0);
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  const auto failed = output::readPng(at("fifo.png"), pixels, width, height);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.message(), "cannot read " + at("fifo.png") + ": it is a FIFO, not a regular file");
}

}  // namespace
