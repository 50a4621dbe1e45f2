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
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
  std::string text;
  for (int i = 0; i < count; ++i) text += letters[pick(random)];
  return text;
}

}  // namespace

bool AtomicFile::canReplace(const std::string& target, std::string& error) {
  std::string reason;
  if (atomic_file::isReplaceable(textOf(fileBehind(target)), reason)) return true;
  error = "cannot write " + target + ": " + reason;
  return false;
}

std::unique_ptr<AtomicFile> AtomicFile::create(const std::string& target, std::string& error) {
  if (!canReplace(target, error)) return nullptr;
  const fs::path file = fileBehind(target);
  const fs::path folder = file.parent_path();
  const std::string stem = textOf(file.stem());
  const std::string extension = textOf(file.extension());
  std::mt19937 random{std::random_device{}()};
  std::string reason = "no free temporary name";
  for (int attempt = 0; attempt < 32; ++attempt) {
    const std::string name = "." + stem + ".tessaloquin-" + randomLetters(random, 6) + extension;
    const std::string temporary = textOf(folder / pathOf(name));
    // Made and registered together: an interruption in between finds it registered.
    const InterruptsHeldBack heldBack;
    auto cleanup = std::make_unique<RemoveOnInterrupt>(temporary);
    bool nameTaken = false;
    std::FILE* stream = atomic_file::createNew(temporary, textOf(file), nameTaken, reason);
    if (stream == nullptr) {
      if (nameTaken) continue;
      break;
    }
    std::unique_ptr<AtomicFile> created(new AtomicFile(target, temporary, stream));
    created->resolvedTarget = textOf(file);
    created->interruptCleanup = std::move(cleanup);
    return created;
  }
  error = "cannot write " + target + ": " + reason;
  return nullptr;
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

void AtomicFile::discard() {
  closeStream();
  std::error_code ignored;
  fs::remove(pathOf(temporary), ignored);
  interruptCleanup.reset();
}

bool AtomicFile::commit(std::string& error, const std::function<void()>& onCommitted) {
  if (committed) return true;
  std::string reason;
  bool written = true;
  if (file != nullptr) {
    written = atomic_file::syncStream(file, reason);
    const int closed = std::fclose(file);
    file = nullptr;
    if (written && closed != 0) {
      written = false;
      reason = std::error_code(errno, std::generic_category()).message();
    }
  } else {
    written = atomic_file::syncPath(temporary, reason);
  }
  {
    const InterruptsHeldBack heldBack;
    written = written && atomic_file::replace(temporary, resolvedTarget, reason);
    if (written) {
      committed = true;
      interruptCleanup.reset();
      if (onCommitted) onCommitted();
    }
  }
  if (!written) {
    discard();
    error = "cannot write " + targetPath + ": " + reason;
    return false;
  }
  atomic_file::syncFolderOf(resolvedTarget);
  return true;
}

bool writeFileAtomically(const std::string& path, const std::string& contents, std::string& error) {
  auto file = AtomicFile::create(path, error);
  if (!file) return false;
  if (std::fwrite(contents.data(), 1, contents.size(), file->stream()) != contents.size()) {
    error = "cannot write " + path + ": " + std::error_code(errno, std::generic_category()).message();
    return false;
  }
  return file->commit(error);
}

}  // namespace platform
