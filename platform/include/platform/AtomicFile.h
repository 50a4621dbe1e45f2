// A file that appears whole or not at all. It is written under a temporary
// name in the target's folder (".NAME.tessaloquin-XXXXXX.EXT": hidden, and
// with the target's extension, which some writers such as ffmpeg go by) and
// renamed over the target only when it is complete and on the disk. Until
// then the target keeps what it held; the temporary file is removed when the
// object goes without a commit, on every failure, and when the tool is
// interrupted (InterruptCleanup.h).
//
// Only a regular file is replaced: a device (/dev/null), a FIFO or a socket
// at the target's name, or behind a link of that name, is refused, since it
// cannot be replaced whole and writing into it is no file the user can keep.
// A replaced file keeps its permissions and, where the tool may give them
// (run as root), its owner and group. On Windows a read-only file is refused,
// as Windows itself refuses to replace it.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/InterruptCleanup.h"
#include "platform/Result.h"

namespace platform {

class AtomicFile {
 public:
  // Creates the empty temporary file for `target`; a one-line reason naming
  // `target` when it cannot be made.
  static Result<std::unique_ptr<AtomicFile>> create(const std::string& target);
  // Whether `target` names no file yet or one this class may replace (above);
  // a one-line reason naming `target` otherwise.
  static Result<> canReplace(const std::string& target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The name that the file gets on commit, as it was asked for.
  const std::string& target() const { return targetPath; }
  // Where the file is written until then.
  const std::string& temporaryPath() const { return temporary; }

  // Open for writing, binary, until `closeStream` or `commit`.
  std::FILE* stream() const { return file; }
  // Closes the stream, for a file that another program writes by its path.
  void closeStream();

  // Writes out what is buffered, waits until it is on the disk, and renames
  // the file over the target. A one-line reason naming the target when any
  // step fails; the temporary file is then removed and the
  // target left as it was. `onCommitted`, when given, runs right after the
  // rename with interruptions held back (InterruptsHeldBack): an interruption
  // sees the file renamed and what `onCommitted` records of it, or neither.
  Result<> commit(const std::function<void()>& onCommitted = {});

 private:
  AtomicFile(std::string target, std::string temporary, std::FILE* file);
  void discard();

  std::string targetPath;
  std::string resolvedTarget;  // the file renamed over: a link's file, or the target
  std::string temporary;
  std::FILE* file;
  std::unique_ptr<RemoveOnInterrupt> interruptCleanup;
  bool committed = false;
};

// Writes `contents` to `path` through an AtomicFile; a one-line reason on failure.
Result<> writeFileAtomically(const std::string& path, const std::string& contents);

}  // namespace platform
