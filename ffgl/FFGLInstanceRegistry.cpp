#include "FFGLInstanceRegistry.h"

#include <cstdint>
#include <thread>

FFGLInstanceRegistry::Shard& FFGLInstanceRegistry::shardOf(const void* handle) {
  // Objects are at least 16-byte aligned: the low bits say nothing. A
  // multiplicative hash spreads the rest over the shards.
  const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)) >> 4;
  return shards[(bits * 0x9E3779B97F4A7C15ull) >> 58];  // the top 6 bits: 64 shards
}

bool FFGLInstanceRegistry::add(CFFGLPlugin* object, const FFGLContextIdentity& context) noexcept {
  try {
    auto record = std::make_unique<FFGLInstanceRecord>(object, context);
    Shard& shard = shardOf(object);
    const std::lock_guard<std::mutex> lock(shard.mutex);
    return shard.live.emplace(object, std::move(record)).second;
  } catch (...) {
    return false;  // std::bad_alloc, or the mutex's std::system_error
  }
}

FFGLInstanceRegistry::Use FFGLInstanceRegistry::find(const void* handle) {
  Shard& shard = shardOf(handle);
  const std::lock_guard<std::mutex> lock(shard.mutex);
  const auto found = shard.live.find(handle);
  if (found == shard.live.end()) return Use();
  // Counted under the lock: remove, which takes the record out under it too,
  // then sees every call that found the record.
  found->second->callsInProgress.fetch_add(1, std::memory_order_relaxed);
  return Use(found->second.get());
}

std::unique_ptr<FFGLInstanceRecord> FFGLInstanceRegistry::remove(const void* handle) {
  std::unique_ptr<FFGLInstanceRecord> record;
  {
    Shard& shard = shardOf(handle);
    const std::lock_guard<std::mutex> lock(shard.mutex);
    const auto found = shard.live.find(handle);
    if (found == shard.live.end()) return nullptr;
    record = std::move(found->second);
    shard.live.erase(found);
  }
  // Only a host that breaks the rule of one call at a time per instance has a
  // call still running here; it ends soon, and nothing new can find the record.
  while (record->callsInProgress.load(std::memory_order_acquire) != 0) std::this_thread::yield();
  return record;
}
