// Windows errors are reported with the system's text and the code, on one line.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/SystemMessage.h"

namespace {

TEST(SystemMessage, KnownCodesGiveTheSystemsTextOnOneLine) {
  for (const DWORD code : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_INTERNAL_ERROR}, DWORD{ERROR_NOT_ENOUGH_MEMORY}}) {
    const std::string text = platform::systemMessage(code);
    const std::string suffix = " (error " + std::to_string(code) + ")";
    // Strictly longer, so the subtraction below cannot wrap and reason.back() has a character to
    // read.
    ASSERT_GT(text.size(), suffix.size()) << text;
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix) << text;
    const std::string reason = text.substr(0, text.size() - suffix.size());
    // The fallback text would pass the other checks, so it is ruled out by name.
    EXPECT_NE(reason, "unknown reason") << code;
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(reason.back(), '.') << text;
  }
}

TEST(SystemMessage, UnknownCodeStillNamesItsNumber) {
  // Windows reserves bit 29 for application-defined codes, so no system text exists for this one;
  // 0x2000ABCD is 536870912 + 43981 in decimal.
  EXPECT_EQ(platform::systemMessage(0x2000ABCDu), "unknown reason (error 536914893)");
}

}  // namespace
