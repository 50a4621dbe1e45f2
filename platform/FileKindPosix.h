// What a file that is no regular file is, in words, for the reasons of the
// POSIX file services.
#pragma once

#include <sys/stat.h>

namespace platform {

// "a folder", "a character device", "a FIFO" ... for a stat mode.
inline const char* fileKindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISREG(mode)) return "a regular file";
  return "no regular file";
}

}  // namespace platform
