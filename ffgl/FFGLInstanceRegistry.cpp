#include "FFGLInstanceRegistry.h"

#include <new>
#include <thread>

bool FFGLInstanceRegistry::add(CFFGLPlugin* object, const FFGLContextIdentity& context) noexcept {
  try {
    auto record = std::make_unique<FFGLInstanceRecord>(object, context);
    const std::lock_guard<std::mutex> lock(mutex);
    return live.emplace(object, std::move(record)).second;
  } catch (...) {
    return false;  // std::bad_alloc, or the mutex's std::system_error
  }
}

FFGLInstanceRegistry::Use FFGLInstanceRegistry::find(const void* handle) {
  const std::lock_guard<std::mutex> lock(mutex);
  const auto found = live.find(handle);
  if (found == live.end()) return Use();
  // Counted under the lock: remove, which takes the record out under it too,
  // then sees every call that found the record.
  found->second->callsInProgress.fetch_add(1, std::memory_order_relaxed);
  return Use(found->second.get());
}

std::unique_ptr<FFGLInstanceRecord> FFGLInstanceRegistry::remove(const void* handle) {
  std::unique_ptr<FFGLInstanceRecord> record;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = live.find(handle);
    if (found == live.end()) return nullptr;
    record = std::move(found->second);
    live.erase(found);
  }
  // Only a host that breaks the rule of one call at a time per instance has a
  // call still running here; it ends soon, and nothing new can find the record.
  while (record->callsInProgress.load(std::memory_order_acquire) != 0) std::this_thread::yield();
  return record;
}
