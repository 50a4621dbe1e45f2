// The instances the layer has handed to the host, each with the GL context it
// was made in. Every handle a host passes is looked up here before anything
// touches it: a handle that was never handed out, or that code 19 has taken
// back, is not found, and the call answers FF_FAIL.
//
// A handle is not the object's address, which the allocator hands out again
// once the object is freed: it is a value this registry hands out once (a
// count of the instances registered, spread over the 64 bits), so that a
// handle kept after its code 19 never reaches an instance made later. The
// count starts at a number drawn at random when the library is loaded, so
// that two copies of the library in one process (loaded from two paths), or
// the library loaded again after an unload, hand out handles of their own: a
// handle of one copy is live in another only if both counts reach the same
// number, a chance of about (n + m) / 2^64 for copies that made n and m
// instances.
//
// A call holds its instance for as long as it runs (a Use), so that a code 19
// made at the same time on another thread waits for it instead of freeing the
// object under it. The set is split by handle into shards, each behind a mutex
// of its own held only while it is searched, on a cache line of its own:
// threads that draw instances of their own then rarely meet on one lock or
// one line.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "ffgl/FFGLCurrentContext.h"

class CFFGLPlugin;

// On a cache line of its own: calls on other instances never write to it.
struct alignas(64) FFGLInstanceRecord {
  FFGLInstanceRecord(CFFGLPlugin* object, const FFGLContextIdentity& context) : object(object), context(context) {}

  CFFGLPlugin* const object;
  const FFGLContextIdentity context;  // current when it was instantiated
  // Whether a call in another context has been reported, so that a host that
  // draws in the wrong context at every frame gets one line, not one a frame.
  std::atomic<bool> foreignContextReported{false};
  std::atomic<int> callsInProgress{0};
};

class FFGLInstanceRegistry {
 public:
  // A live instance held for one call; empty when the handle is not live.
  class Use {
   public:
    Use() = default;
    explicit Use(FFGLInstanceRecord* record) : record(record) {}
    Use(Use&& other) noexcept : record(std::exchange(other.record, nullptr)) {}
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    Use& operator=(Use&&) = delete;
    ~Use() {
      if (record != nullptr) record->callsInProgress.fetch_sub(1, std::memory_order_release);
    }

    explicit operator bool() const { return record != nullptr; }
    FFGLInstanceRecord& operator*() const { return *record; }
    FFGLInstanceRecord* operator->() const { return record; }

   private:
    FFGLInstanceRecord* record = nullptr;
  };

  // The count starts at `firstSerial`; by default a random one.
  explicit FFGLInstanceRegistry(uint64_t firstSerial = randomFirstSerial()) : registered(firstSerial) {}

  // Registers a new instance and returns its handle, one never handed out
  // before in this process: not null, and its low 32 bits never FF_FAIL (the
  // host's test of a failed code 18). Null, and nothing registered, when
  // memory runs out.
  void* add(CFFGLPlugin* object, const FFGLContextIdentity& context) noexcept;
  // The live instance of `handle`, held until the Use goes.
  Use find(const void* handle);
  // Takes the instance of `handle` out: no later find sees it. Returns once no
  // call that found it is still running; null when the handle is not live.
  std::unique_ptr<FFGLInstanceRecord> remove(const void* handle);

 private:
  struct alignas(64) Shard {
    std::mutex mutex;
    std::unordered_map<const void*, std::unique_ptr<FFGLInstanceRecord>> live;
  };
  static constexpr size_t shardCount = 64;

  Shard& shardOf(const void* handle);
  static const void* handleOf(uint64_t serial);
  // A number no other load of the library is likely to draw: the system's
  // random source, mixed with the clock and where this copy was loaded.
  static uint64_t randomFirstSerial() noexcept;

  std::array<Shard, shardCount> shards;
  // The next number for a handle: each instance registered takes one.
  std::atomic<uint64_t> registered;
};
