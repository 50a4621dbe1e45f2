#include "ffgl/FFGLInstanceRegistry.h"

#include <chrono>
#include <random>
#include <thread>

#include "ffgl/FFGLTypes.h"

namespace {

// Odd, so that multiplying by it is one-to-one on 64-bit values: distinct
// serial numbers give distinct handles. It spreads them over the 64 bits, so
// that neither a small number nor a pointer a host has lying about is a live
// handle by chance.
constexpr uint64_t handleSpread = 0x9E3779B97F4A7C15ull;

// SplitMix64's finaliser: every input bit reaches every output bit.
uint64_t mixed(uint64_t value) {
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

}  // namespace

uint64_t FFGLInstanceRegistry::randomFirstSerial() noexcept {
  // The address of a function of this copy differs between copies mapped at
  // once and, with address-space randomisation, between loads; the clock
  // differs between loads. They stand in for the system's source only where
  // it fails.
  uint64_t seed = mixed(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&randomFirstSerial)));
  seed = mixed(seed ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  try {
    std::random_device system;
    const uint64_t drawn = (static_cast<uint64_t>(system()) << 32) | system();
    seed = mixed(seed ^ drawn);
  } catch (...) {
  }
  return seed;
}

const void* FFGLInstanceRegistry::handleOf(uint64_t serial) {
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(serial * handleSpread));
}

FFGLInstanceRegistry::Shard& FFGLInstanceRegistry::shardOf(const void* handle) {
  // Handles are spread already: their top 6 bits pick one of the 64 shards.
  return shards[static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)) >> 58];
}

void* FFGLInstanceRegistry::add(CFFGLPlugin* object, const FFGLContextIdentity& context) noexcept {
  try {
    auto record = std::make_unique<FFGLInstanceRecord>(object, context);
    // Number 0, which gives the null handle, and the one in 2^32 whose low
    // half reads FF_FAIL are passed over. The count wraps after 2^64
    // instantiations, which never come.
    const void* handle = nullptr;
    do {
      handle = handleOf(registered.fetch_add(1, std::memory_order_relaxed));
    } while (handle == nullptr || static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)) == FF_FAIL);
    Shard& shard = shardOf(handle);
    const std::lock_guard<std::mutex> lock(shard.mutex);
    if (!shard.live.emplace(handle, std::move(record)).second) return nullptr;
    return const_cast<void*>(handle);
  } catch (...) {
    return nullptr;  // std::bad_alloc, or the mutex's std::system_error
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
