// What the test program piped_child (PipedChild.cpp) writes.
#pragma once

#include <cstddef>

// Byte `index` of what `piped_child write` sends: a pattern that no lost or
// repeated buffer of the usual sizes fits.
inline char patternByte(size_t index) { return static_cast<char>('a' + (index * 7 + index / 4093) % 26); }
