// A plug-in built on the FFGL layer only to watch the layer work: every hook
// appends its name to a log that the tests read through recordedCalls().
// RECORDING_PLUGIN_FAIL=factory|parameter|setup makes that step fail;
// parameter-throws and setup-throws make the hook throw instead.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLPluginInfo.h"

namespace {

// A plain buffer, which no destructor ends: when a host unloads the library
// without code 2, the layer deletes its parameter-information instance during
// the library's static destruction, and that instance's destructor still
// writes here. A string of its own could be gone by then (it is in the Windows
// build's order of destruction), and the write would land in freed memory; a
// string made with new and never deleted would be a leak.
char callLogText[16384];
size_t callLogLength = 0;

// Appends to the log; what does not fit is dropped (the tests then see it).
void logCall(const std::string& text) {
  const size_t length = std::min(text.size(), sizeof callLogText - 1 - callLogLength);
  std::memcpy(callLogText + callLogLength, text.data(), length);
  callLogLength += length;
  callLogText[callLogLength] = '\0';
}

bool failAt(const char* step) {
  const char* value = std::getenv("RECORDING_PLUGIN_FAIL");
  return value != nullptr && std::strcmp(value, step) == 0;
}

class RecordingPlugin : public CFFGLPlugin {
 public:
  RecordingPlugin() : CFFGLPlugin(TopLeftTextures::Supported) {
    SetMinInputs(1);
    SetMaxInputs(2);
    SetParamInfo(0, "First", FF_TYPE_STANDARD, 0.25f);
    SetParamInfo(1, "Second", FF_TYPE_BOOLEAN, 1.0f);
    // A standard slider's default outside 0..1 is clamped by the layer.
    SetParamInfo(2, "Third", FF_TYPE_STANDARD, 1.5f);
    logCall("construct;");
  }
  ~RecordingPlugin() override { logCall("destroy;"); }

  FFResult SetupGl(const FFViewportRecord* viewport) override {
    logCall("SetupGl(" + std::to_string(viewport->width) + "x" + std::to_string(viewport->height) + ");");
    if (failAt("setup-throws")) throw std::runtime_error("SetupGl throws");
    return failAt("setup") ? FF_FAIL : FF_SUCCESS;
  }
  FFResult ReleaseGl() override {
    logCall("ReleaseGl;");
    return FF_SUCCESS;
  }
  FFResult SetParameterValue(uint32_t index, float value) override {
    logCall("Set(" + std::to_string(index) + "," + std::to_string(value).substr(0, 4) + ");");
    if (failAt("parameter") && index == 1) return FF_FAIL;
    if (failAt("parameter-throws") && index == 1) throw std::runtime_error("SetParameterValue throws");
    return index < 3 ? FF_SUCCESS : FF_FAIL;
  }
  float GetParameterValue(uint32_t index) override { return static_cast<float>(index) + 0.5f; }
  FFResult RenderFrame(const FFProcessRecord*) override {
    logCall("RenderFrame;");
    return FF_SUCCESS;
  }
};

FFResult createRecordingPlugin(CFFGLPlugin** instance) {
  logCall("CreateInstance;");
  if (failAt("factory")) {
    *instance = nullptr;
    return FF_FAIL;
  }
  *instance = new (std::nothrow) RecordingPlugin();
  return *instance ? FF_SUCCESS : FF_FAIL;
}

const CFFGLPluginInfo info(createRecordingPlugin, "RCRD", "Recording", 2, 1, 3, 4, FF_EFFECT,
                           "records the layer's calls", "tests");

}  // namespace

// Returns the calls so far and starts a new log.
extern "C" FFGL_EXPORT const char* recordedCalls() {
  static std::string taken;
  taken.assign(callLogText, callLogLength);
  callLogLength = 0;
  callLogText[0] = '\0';
  return taken.c_str();
}
