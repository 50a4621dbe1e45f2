// The file-system calls behind AtomicFile, one implementation per platform.
#pragma once

#include <cstdio>
#include <string>

#include "platform/Result.h"

namespace platform {

namespace atomic_file {

// Opens a new file at `path` for writing, failing when a file of that name is
// already there; with `likeFile`'s permissions, and its owner where the
// process may give it, where it exists and the platform has them. On failure
// the system's reason, of kind NameTaken when the name was the trouble.
Result<std::FILE*> createNew(const std::string& path, const std::string& likeFile);

// Whether the file at `path` (links followed) is missing or may be replaced:
// the reason for a folder, a device, a FIFO or a socket, and on Windows a
// read-only file.
Result<> isReplaceable(const std::string& path);

// Writes out the stream's buffer and waits until the file is on the disk.
Result<> syncStream(std::FILE* file);
// The same for a file that another program wrote and closed.
Result<> syncPath(const std::string& path);

// Renames `from` over `to` in one step, replacing what `to` held.
Result<> replace(const std::string& from, const std::string& to);

// Makes the folder's entries (a rename into it) durable where the platform
// allows; nothing is reported when it cannot.
void syncFolderOf(const std::string& path);

}  // namespace atomic_file

}  // namespace platform
