// The registry's handles: handed out once per process, whatever addresses the
// objects have, and found only while their instance is registered.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <unordered_set>

#include "ffgl/FFGLInstanceRegistry.h"
#include "ffgl/FFGLTypes.h"

namespace {

CFFGLPlugin* objectAt(uintptr_t address) { return reinterpret_cast<CFFGLPlugin*>(address); }

TEST(InstanceRegistry, AnObjectAtAFreedObjectsAddressGetsANewHandle) {
  FFGLInstanceRegistry registry;
  // One address over and over, as the allocator hands a freed object's memory to the next.
  alignas(64) static char object[64];
  std::unordered_set<const void*> handedOut;
  const void* previous = nullptr;
  for (int round = 0; round < 100000; ++round) {
    const void* handle = registry.add(objectAt(reinterpret_cast<uintptr_t>(object)), FFGLContextIdentity{});
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handedOut.insert(handle).second) << "handle handed out twice, round " << round;
    ASSERT_NE(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)), FF_FAIL);
    ASSERT_NE(handle, static_cast<const void*>(object)) << "the handle is the object's address";
    if (previous != nullptr) {
      ASSERT_FALSE(registry.find(previous)) << "a removed handle found, round " << round;
    }
    {
      const FFGLInstanceRegistry::Use use = registry.find(handle);
      ASSERT_TRUE(use);
      EXPECT_EQ(use->object, objectAt(reinterpret_cast<uintptr_t>(object)));
    }
    ASSERT_TRUE(registry.remove(handle));
    ASSERT_FALSE(registry.remove(handle)) << "removed twice, round " << round;
    previous = handle;
  }
}

TEST(InstanceRegistry, LiveInstancesAreFoundByTheirOwnHandlesOnly) {
  FFGLInstanceRegistry registry;
  alignas(64) static char objects[8][64];
  const void* handles[8];
  for (int index = 0; index < 8; ++index)
    handles[index] = registry.add(objectAt(reinterpret_cast<uintptr_t>(objects[index])), FFGLContextIdentity{});
  for (int index = 0; index < 8; ++index) {
    const FFGLInstanceRegistry::Use use = registry.find(handles[index]);
    ASSERT_TRUE(use);
    EXPECT_EQ(use->object, objectAt(reinterpret_cast<uintptr_t>(objects[index])));
    EXPECT_FALSE(registry.find(objects[index])) << "an object's address is no handle";
  }
  for (const void* handle : handles) EXPECT_TRUE(registry.remove(handle));
}

// Two registries stand for two copies of the library in one process, or one
// copy loaded again after an unload: each draws its own start, so neither
// hands out the other's handles, and neither finds an instance by the other's.
TEST(InstanceRegistry, TwoRegistriesHandOutHandlesOfTheirOwn) {
  FFGLInstanceRegistry first;
  FFGLInstanceRegistry second;
  alignas(64) static char object[64];
  std::unordered_set<const void*> firstHandles;
  for (int index = 0; index < 1000; ++index)
    firstHandles.insert(first.add(objectAt(reinterpret_cast<uintptr_t>(object)), FFGLContextIdentity{}));
  for (int index = 0; index < 1000; ++index) {
    const void* handle = second.add(objectAt(reinterpret_cast<uintptr_t>(object)), FFGLContextIdentity{});
    ASSERT_EQ(firstHandles.count(handle), 0u) << "both registries handed out one handle, at instance " << index;
  }
  for (const void* handle : firstHandles) ASSERT_FALSE(second.find(handle));
}

// Wherever the count starts, and when it wraps, no handle is null or reads as
// FF_FAIL, and none repeats.
TEST(InstanceRegistry, TheCountWrapsWithoutANullHandle) {
  alignas(64) static char object[64];
  for (const uint64_t start : {uint64_t{0}, std::numeric_limits<uint64_t>::max() - 2}) {
    FFGLInstanceRegistry registry(start);
    std::unordered_set<const void*> handedOut;
    for (int index = 0; index < 6; ++index) {
      const void* handle = registry.add(objectAt(reinterpret_cast<uintptr_t>(object)), FFGLContextIdentity{});
      ASSERT_NE(handle, nullptr) << "start " << start << ", instance " << index;
      EXPECT_NE(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)), FF_FAIL);
      EXPECT_TRUE(handedOut.insert(handle).second);
      EXPECT_TRUE(registry.find(handle));
    }
  }
}

}  // namespace
