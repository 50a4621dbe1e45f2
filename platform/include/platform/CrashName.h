// How a crashed test process ended, in words: its signal on POSIX systems,
// its exception code on Windows.
#pragma once

#include <string>

namespace platform {

std::string crashName(int code);

}  // namespace platform
