// How a test process's crash is named in the reports on Windows: by its
// exception code, where an exception a plug-in built with Microsoft's
// compiler lets out of plugMain is a crash too.
#include <gtest/gtest.h>

#include "platform/CrashName.h"

namespace {

TEST(CrashName, NamesTheEndingsAReportMeets) {
  EXPECT_EQ(platform::crashName(static_cast<int>(0xC0000005u)), "exception 0xC0000005 (access violation)");
  EXPECT_EQ(platform::crashName(static_cast<int>(0xE06D7363u)),
            "exception 0xE06D7363 (a C++ exception that nothing caught)");
  EXPECT_EQ(platform::crashName(0x12345678), "exception 0x12345678");
}

}  // namespace
