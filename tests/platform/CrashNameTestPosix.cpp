// How a test process's crash is named in the reports on POSIX systems: by
// its signal (the Windows names are in CrashNameTestWindows.cpp).
#include <gtest/gtest.h>

#include <csignal>

#include "platform/CrashName.h"

namespace {

TEST(CrashName, NamesTheEndingsAReportMeets) {
  EXPECT_EQ(platform::crashName(SIGSEGV).rfind("SIGSEGV", 0), 0u) << platform::crashName(SIGSEGV);
  EXPECT_EQ(platform::crashName(SIGABRT).rfind("SIGABRT", 0), 0u) << platform::crashName(SIGABRT);
}

}  // namespace
