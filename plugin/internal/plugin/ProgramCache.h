// The picture programs specialised to the settings in use (ProgramVariant.h),
// built once a frame's variant has stayed the same for a while, switched to
// when ready, and kept, a few, the least recently used deleted first.
//
// Each frame asks for the program of its variant and draws with the general
// program until that one is ready: while a setting moves (a slider swept
// across Shape Type changes the variant every few frames, and builds nothing),
// while the build runs, and for a variant whose build failed. One build at a
// time. The build is handed to the driver and then only polled: with
// KHR_parallel_shader_compile (or ARB_) its completion is asked for with
// GL_COMPLETION_STATUS_KHR, so a driver that compiles on its own threads never
// makes the drawing thread wait; a driver without it compiles and links in
// the call, in the frame that starts the build. A driver that generates the
// program's code at its first draw (Mesa's llvmpipe) does so in the one frame
// that first draws with it.
//
// Every program and the program of a build are made, used and deleted in the
// instance's context (in frames and code 19), and recorded in the instance's
// objects (FFGLOwnedGlObjects.h) from when they are made until they are
// deleted, so that the layer's check before a frame and before code 19 holds
// them too. Nothing allocates after construction.
#pragma once

#include <cstdint>

#include "ffgl/FFGLOwnedGlObjects.h"
#include "plugin/PictureProgram.h"
#include "plugin/ProgramVariant.h"

namespace plugin {

struct ProgramCachePolicy {
  // Frames a variant is drawn (by the general program) before its build starts.
  int stableFrames = 30;
  // Builds finished at once, in the frame that asks (the tests' builds): the
  // frame then draws with the specialised program whatever the driver.
  bool buildAtOnce = false;
  ProgramVariantChoices choices;
};

class ProgramCache {
 public:
  static constexpr int capacity = 4;  // specialised programs kept

  ProgramCache(const ProgramCachePolicy& policy, const char* vertexSource, const char* fragmentSource);

  // The program for a frame of `values`: the specialised program of their
  // variant once it is ready, `general` otherwise; and a step of the build in
  // progress, or the start of one. In the instance's context only.
  const PictureProgram& programFor(const float* values, const PictureProgram& general, FFGLOwnedGlObjects& objects);

  // Deletes every program and the build in progress (code 19, in the instance's context).
  void release(FFGLOwnedGlObjects& objects);

  // What the cache holds and has done, for tests and the benchmark.
  int programsKept() const;
  int buildsStarted() const { return started; }
  bool building() const { return pending.program != 0; }
  const ProgramCachePolicy& policyInUse() const { return policy; }

 private:
  struct Entry {
    ProgramVariant variant;
    PictureProgram program;  // name 0: its build failed, the general program draws it
    uint64_t lastUsed = 0;
    bool used = false;
  };
  struct Build {
    ProgramVariant variant;
    unsigned int program = 0;
  };

  Entry* find(const ProgramVariant& variant);
  void start(const ProgramVariant& variant, FFGLOwnedGlObjects& objects);
  // Moves the build on when its link is complete; true when it finished (well or not).
  bool advance(FFGLOwnedGlObjects& objects, bool wait);
  void keep(const ProgramVariant& variant, unsigned int program, FFGLOwnedGlObjects& objects);

  ProgramCachePolicy policy;
  const char* vertexSource;
  const char* fragmentSource;
  Entry entries[capacity];  // the specialised programs and the variants whose build failed, in no order
  int entryCount = 0;
  Build pending;
  ProgramVariant candidate;
  int candidateFrames = 0;
  uint64_t frame = 0;
  int started = 0;
};

}  // namespace plugin
