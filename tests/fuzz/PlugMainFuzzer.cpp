// libFuzzer target: a session of plugMain calls read from the input, with
// any function code, index and value. Pointer-carrying codes get a null
// pointer or a valid record filled from the input; instance handles are null,
// a live instance, one that code 19 has taken back, or one never handed out
// (the layer must refuse the last two without reading through them). One EGL
// context made at start-up lets codes 17, 18 and 19 run for real.
//
// Input, front to back, one call after another (FuzzInput answers 0 past the end):
//   op byte        below 200: the code from `knownCodes`; otherwise a 32-bit code follows
//   instance byte  0: null; below 160 one of the live instances; below 224
//                  one taken back by code 19; otherwise a pointer into memory
//                  the plug-in never handed out
//   the call's input: for a pointer code a flag byte (bit 0: null) and then
//   the record's fields; for any other code an index or value.
#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLTypes.h"
#include "host/GlContext.h"
#include "host/RenderTarget.h"

extern "C" FFMixed plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceId);

namespace {

constexpr size_t liveLimit = 4;
constexpr size_t callLimit = 96;
constexpr int frameSize = 16;

const uint32_t knownCodes[] = {0,  2,  4,  5,  6,  7,  8,  9,  10, 13, 15, 16, 17, 18, 19, 20,
                               21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
                               44, 45, 46, 47, 48, 49, 50, 51, 1,  3,  11, 12, 14, 52, 100};

// What a host has when it draws: made once, kept for the life of the process.
struct FuzzHost {
  std::unique_ptr<host::GlContext> context;
  std::unique_ptr<host::RenderTarget> target;
  host::GlTexture input;
};
FuzzHost* fuzzHost = nullptr;

bool isPointerCode(uint32_t code) {
  switch (code) {
    case 8:
    case 17:
    case 18:
    case 20:
    case 23:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 41:
    case 42:
    case 50:
    case 51:
      return true;
    default:
      return false;
  }
}

// Reads every byte of a text a pointer answer points to, so that ASan sees an overrun.
void touchText(FFMixed answer, size_t limit) {
  if (answer.PointerValue == nullptr || answer.UIntValue == FF_FAIL) return;
  volatile size_t length = strnlen(static_cast<const char*>(answer.PointerValue), limit);
  (void)length;
}

// The records one call may point to; they live until the call returns.
struct Records {
  FFSetParameterRecord setParameter{};
  FFTextureRecord textures[2]{};
  FFTextureRecord* texturePointers[2]{};
  FFProcessRecord process{};
  FFViewportRecord viewport{};
  double time = 0.0;
  uint8_t elementRecord[32]{};
  FFBeatInfoRecord beat{};
  std::string hostName;
  std::string hostVersion;
  FFHostInfoRecord hostInfo{};
  FFGetRangeRecord range{};
  std::vector<uint8_t> thumbnailPixels;
  FFThumbnailRecord thumbnail{};
  char text[64]{};
  FFGetStringRecord getString{};
};

const void* buildRecord(uint32_t code, FuzzInput& input, Records& records) {
  if (input.byte() & 1) return nullptr;
  switch (code) {
    case 8: {
      records.setParameter.parameterNumber = input.index();
      const uint64_t high = static_cast<uint64_t>(input.word()) << 32;
      const uint64_t word = high | input.word();
      std::memcpy(&records.setParameter.newParameterValue, &word, sizeof word);
      return &records.setParameter;
    }
    case 17: {
      const uint32_t count = input.byte() % 3;
      for (uint32_t i = 0; i < count; ++i) {
        const uint8_t kind = input.byte() % 3;
        records.textures[i] = FFTextureRecord{frameSize, frameSize, frameSize, frameSize,
                                              kind == 1 ? fuzzHost->input.get() : input.word()};
        records.texturePointers[i] = kind == 0 ? nullptr : &records.textures[i];
      }
      records.process.numInputTextures = count;
      records.process.inputTextures = count > 0 ? records.texturePointers : nullptr;
      records.process.hostFbo = fuzzHost->target->framebuffer();
      // The host's viewport: width 0 sends the plug-in to its fallback size.
      glBindFramebuffer(GL_FRAMEBUFFER, fuzzHost->target->framebuffer());
      glViewport(input.byte() % 8, input.byte() % 8, input.byte() % 40, input.byte() % 40);
      return &records.process;
    }
    case 18:
    case 23:
      records.viewport = FFViewportRecord{input.word(), input.word(), input.word(), input.word()};
      return &records.viewport;
    case 20:
      records.time = input.real();
      return &records.time;
    case 35:
    case 36:
    case 37:
      for (uint8_t& value : records.elementRecord) value = input.byte();
      return records.elementRecord;
    case 38:
      records.beat = FFBeatInfoRecord{input.single(), input.single()};
      return &records.beat;
    case 39: {
      records.hostName = input.text(24);
      records.hostVersion = input.text(8);
      const uint8_t nulls = input.byte();
      records.hostInfo.name = nulls & 1 ? nullptr : records.hostName.c_str();
      records.hostInfo.version = nulls & 2 ? nullptr : records.hostVersion.c_str();
      return &records.hostInfo;
    }
    case 41:
      records.range.parameterNumber = input.index();
      return &records.range;
    case 42: {
      records.thumbnail.width = input.byte() % 64;
      records.thumbnail.height = input.byte() % 64;
      records.thumbnailPixels.assign(static_cast<size_t>(records.thumbnail.width) * records.thumbnail.height * 4, 0);
      records.thumbnail.rgbaPixelBuffer = input.byte() & 1 ? records.thumbnailPixels.data() : nullptr;
      return &records.thumbnail;
    }
    default:  // 50, 51
      records.getString.parameterNumber = input.index();
      records.getString.buffer.address = records.text;
      records.getString.buffer.maxToWrite = input.byte() % (sizeof records.text + 1);
      return &records.getString;
  }
}

// Memory that looks like nothing in particular, passed as a handle.
unsigned char neverHandedOut[256];

void runSession(FuzzInput& input) {
  std::vector<void*> live;
  std::vector<void*> takenBack;  // may be handed out again: the allocator reuses addresses
  for (size_t call = 0; call < callLimit && !input.done(); ++call) {
    const uint8_t op = input.byte();
    const uint32_t code = op < 200 ? knownCodes[op % (sizeof knownCodes / sizeof knownCodes[0])] : input.word();
    const uint8_t pick = input.byte();
    const bool pickLive = pick > 0 && pick < 160 && !live.empty();
    const size_t slot = pickLive ? (pick - 1u) % live.size() : 0;
    void* instance = pickLive ? live[slot] : nullptr;
    if (pick >= 160 && pick < 224 && !takenBack.empty()) instance = takenBack[pick % takenBack.size()];
    if (pick >= 224) instance = neverHandedOut + (pick - 224u) * 8u;

    Records records;
    const FFMixed value = isPointerCode(code) ? ffglMixedFromPointer(buildRecord(code, input, records))
                                              : ffglMixedFromUInt(input.index());
    const FFMixed answer = plugMain(code, value, instance);

    switch (code) {
      case FF_INSTANTIATE_GL:
        if (answer.PointerValue == nullptr || answer.UIntValue == FF_FAIL) break;
        if (live.size() < liveLimit)
          live.push_back(answer.PointerValue);
        else
          plugMain(FF_DEINSTANTIATE_GL, ffglMixedFromUInt(0), answer.PointerValue);
        break;
      case FF_DEINSTANTIATE_GL:
        if (pickLive) {
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(slot));
          takenBack.push_back(instance);
        }
        break;
      case FF_GET_INFO:
        if (answer.PointerValue != nullptr && answer.UIntValue != FF_FAIL) {
          FFPluginInfoRecord copy;
          std::memcpy(&copy, answer.PointerValue, sizeof copy);
        }
        break;
      case FF_GET_PARAMETER_NAME:
      case FF_GET_PLUGIN_SHORT_NAME:
        touchText(answer, 4096);
        break;
      case FF_GET_PARAMETER_DISPLAY:
        touchText(answer, 16);
        break;
      default:
        break;
    }
  }
  for (void* instance : live) plugMain(FF_DEINSTANTIATE_GL, ffglMixedFromUInt(0), instance);
  plugMain(FF_DEINITIALISE, ffglMixedFromUInt(0), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("LP_NUM_THREADS", "0", 0);  // llvmpipe draws on this thread: steady and repeatable
  fuzzHost = new FuzzHost();
  auto context = host::createGlContext(host::GlBackend::Egl);
  if (!context) {
    std::fprintf(stderr, "plugmain_fuzzer: no EGL context: %s\n", context.message().c_str());
    std::abort();
  }
  fuzzHost->context = std::move(*context);
  auto target = host::RenderTarget::create(frameSize, frameSize, host::PixelFormat::Rgba8);
  if (target) fuzzHost->target = std::move(*target);
  fuzzHost->input = host::makeTexture();
  glBindTexture(GL_TEXTURE_2D, fuzzHost->input.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frameSize, frameSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  runSession(input);
  return 0;
}
