// The file-system calls behind AtomicFile, one implementation per platform.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

namespace atomic_file {

// Opens a new file at `path` for writing, failing when a file of that name is
// already there; with `likeFile`'s permissions, and its owner where the
// process may give it, where it exists and the platform has them. Null and the system's reason in `reason` on failure;
// `nameTaken` tells that the name was the trouble.
std::FILE* createNew(const std::string& path, const std::string& likeFile, bool& nameTaken, std::string& reason);

// Whether the file at `path` (links followed) is missing or may be replaced:
// false and the reason in `reason` for a folder, a device, a FIFO or a
// socket, and on Windows a read-only file.
bool isReplaceable(const std::string& path, std::string& reason);

// Writes out the stream's buffer and waits until the file is on the disk.
bool syncStream(std::FILE* file, std::string& reason);
// The same for a file that another program wrote and closed.
bool syncPath(const std::string& path, std::string& reason);

// Renames `from` over `to` in one step, replacing what `to` held.
bool replace(const std::string& from, const std::string& to, std::string& reason);

// Makes the folder's entries (a rename into it) durable where the platform
// allows; nothing is reported when it cannot.
void syncFolderOf(const std::string& path);

}  // namespace atomic_file

}  // namespace platform
