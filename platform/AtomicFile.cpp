/*
 * Writes a file so that its target holds either the old contents or the complete new ones. The
 * data goes to a temporary file in the target's own folder, and commit() syncs it, closes it and
 * renames it over the target. An object destroyed without a successful commit removes its
 * temporary file. The temporary name stays registered for clean-up on interruption from just
 * before the file is made until it is renamed or removed.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "AtomicFilePlatform.h"
#include "platform/PathText.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The file a target names: a symbolic link is followed, so that the link
// stays and the file it points to is the one replaced.
fs::path fileBehind(const std::string& target) {
  const fs::path path = pathOf(target);
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path resolved = fs::weakly_canonical(path, error);
  return error ? path : resolved;
}

std::string randomLetters(std::mt19937& random, int count) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The array's size counts its closing zero: 36 characters give 37, so the last index drawn is
  // 35.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
  std::string text;
  for (int i = 0; i < count; ++i) text += letters[pick(random)];
  return text;
}

// The failure of a step on `target`, as one line that names it.
Failure cannotWrite(const std::string& target, const std::string& reason) {
  return fail("cannot write " + target + ": " + reason);
}

}  // namespace

Result<> AtomicFile::canReplace(const std::string& target) {
  const Result<> replaceable = atomic_file::isReplaceable(textOf(fileBehind(target)));
  if (!replaceable) return cannotWrite(target, replaceable.message());
  return {};
}

Result<std::unique_ptr<AtomicFile>> AtomicFile::create(const std::string& target) {
  if (Result<> replaceable = canReplace(target); !replaceable) return std::move(replaceable).failure();
  const fs::path file = fileBehind(target);
  const fs::path folder = file.parent_path();
  const std::string stem = textOf(file.stem());
  const std::string extension = textOf(file.extension());
  std::mt19937 random{std::random_device{}()};
  std::string reason = "no free temporary name";
  for (int attempt = 0; attempt < 32; ++attempt) {
    // For `out.png` this gives a name such as `.out.tessaloquin-a1b2c3.png`. Keeping the extension
    // last lets a program that goes by it write the right format.
    const std::string name = "." + stem + ".tessaloquin-" + randomLetters(random, 6) + extension;
    const std::string temporary = textOf(folder / pathOf(name));
    // Made and registered together: an interruption in between finds it registered.
    const InterruptsHeldBack heldBack;
    auto cleanup = std::make_unique<RemoveOnInterrupt>(temporary);
    const Result<std::FILE*> stream = atomic_file::createNew(temporary, textOf(file));
    if (!stream) {
      reason = stream.message();
      // Another file owns this name. `cleanup` is destroyed before `heldBack`, so the name is no
      // longer registered when interruptions come through again.
      if (stream.kind() == FailureKind::NameTaken) continue;
      break;
    }
    std::unique_ptr<AtomicFile> created(new AtomicFile(target, temporary, *stream));
    created->resolvedTarget = textOf(file);
    created->interruptCleanup = std::move(cleanup);
    return created;
  }
  return cannotWrite(target, reason);
}

AtomicFile::AtomicFile(std::string target, std::string temporary, std::FILE* file)
    : targetPath(std::move(target)), temporary(std::move(temporary)), file(file) {}

AtomicFile::~AtomicFile() {
  if (!committed) discard();
}

void AtomicFile::closeStream() {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
}

// The registration goes last, so an interruption during the removal still finds the name.
void AtomicFile::discard() {
  closeStream();
  std::error_code ignored;
  fs::remove(pathOf(temporary), ignored);
  interruptCleanup.reset();
}

// A repeated call after success returns at once, without calling `onCommitted` again. A failed
// commit discards the temporary file.
Result<> AtomicFile::commit(const std::function<void()>& onCommitted) {
  if (committed) return {};
  Result<> written;
  if (file != nullptr) {
    written = atomic_file::syncStream(file);
    const int closed = std::fclose(file);
    // fclose ends the stream even when it fails, so discard() must not close it again.
    file = nullptr;
    if (written && closed != 0) written = fail(std::error_code(errno, std::generic_category()).message());
  } else {
    written = atomic_file::syncPath(temporary);
  }
  {
    // The rename, the flag and the deregistration count as one step to an interruption;
    // `onCommitted` also runs while it is held back.
    const InterruptsHeldBack heldBack;
    if (written) written = atomic_file::replace(temporary, resolvedTarget);
    if (written) {
      committed = true;
      interruptCleanup.reset();
      if (onCommitted) onCommitted();
    }
  }
  if (!written) {
    discard();
    return cannotWrite(targetPath, written.message());
  }
  atomic_file::syncFolderOf(resolvedTarget);
  return {};
}

Result<> writeFileAtomically(const std::string& path, const std::string& contents) {
  auto file = AtomicFile::create(path);
  if (!file) return std::move(file).failure();
  // On a short write the early return destroys `file`, which removes the temporary file and leaves
  // the target as it was.
  if (std::fwrite(contents.data(), 1, contents.size(), (*file)->stream()) != contents.size())
    return cannotWrite(path, std::error_code(errno, std::generic_category()).message());
  return (*file)->commit();
}

}  // namespace platform
