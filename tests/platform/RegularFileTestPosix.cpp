// A FIFO or a device is refused at once where a regular file is read: opening
// a FIFO for reading would wait for a writer for ever.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/RegularFile.h"
#include "testsupport/ScratchFolder.h"

namespace {

class RegularFile : public ScratchFolder {};

TEST_F(RegularFile, AFifoOrADeviceIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(at("fifo.png").c_str(), 0666), 0);
  std::vector<std::pair<std::string, std::string>> nodes = {{"fifo.png", "it is a FIFO, not a regular file"}};
  // A copy of /dev/zero, which reads without end; making one needs root.
  if (mknod(at("zero.png").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0)
    nodes.push_back({"zero.png", "it is a character device, not a regular file"});
  for (const auto& [name, said] : nodes) {
    SCOPED_TRACE(name);
    const platform::Result<platform::OpenRegularFile> opened = platform::openRegularFile(at(name));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.message(), said);
  }
}

}  // namespace
