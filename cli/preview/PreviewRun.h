// What one live preview holds from its start to the closing of its window, and
// the steps of its frames over it: the frame itself (LivePreview.cpp), the live
// instance and its reloads (LiveInstance.cpp), saving (PreviewSnapshot.cpp).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ParameterPanel.h"
#include "host/FrameSequenceDrawer.h"
#include "host/PluginInstance.h"
#include "host/RenderTarget.h"
#include "parameters/EventFirings.h"
#include "preview/FramePacer.h"
#include "preview/LibraryWatch.h"
#include "preview/LivePreview.h"
#include "reporting/FrameStats.h"

namespace preview {

using Clock = std::chrono::steady_clock;

// The live instance and the picture it draws into, at the window's size.
struct LiveView {
  std::unique_ptr<host::RenderTarget> target;
  std::unique_ptr<host::PluginInstance> instance;
  long frame = 0;  // frames drawn: the plug-in's clock, kept across reloads
};

// What the window says across its bottom: the plug-in's messages on loading,
// or why there is no picture.
struct ShownMessages {
  std::string heading;  // empty: nothing shown
  std::string text;
  bool failure = false;  // shown with the panel hidden too
};

// What the keys have set.
struct PreviewControls {
  bool paused = false;
  bool panelShown = true;
  bool saveRequested = false;
};

struct PreviewRun {
  // Takes the window's keys until it is destroyed.
  PreviewRun(const LivePreviewSettings& settings, PreviewStart start, std::vector<ScriptedKey> script,
             PreviewWindow& window);
  ~PreviewRun();
  PreviewRun(const PreviewRun&) = delete;
  PreviewRun& operator=(const PreviewRun&) = delete;

  const LivePreviewSettings& settings;
  PreviewWindow& window;
  const std::vector<ScriptedKey> script;
  const std::vector<parameters::ParameterAssignment> startValues;  // given to the first instance
  std::unique_ptr<PreviewedLibrary> plugin;                        // outlives the instance in `view`
  LiveView view;
  std::unique_ptr<host::FrameSequenceDrawer> frameDrawer;
  std::optional<LibraryWatch> watch;  // with settings.watch
  // By the name that finds each parameter alone (ParameterNames::keyOf), across reloads.
  std::map<std::string, parameters::ParameterAssignment> keptValues;
  const parameters::EventFirings firings;  // --set NAME=fire@FRAME
  std::vector<uint32_t> heldEvents;        // fired (set to 1), set back to 0 after the next frame
  ShownMessages messages;
  PreviewControls controls;
  reporting::FrameStats stats;
  FramePacer pacer;
  PanelStatus panel;
  int width = 0;  // the window's framebuffer, as last asked
  int height = 0;
  bool saveFailed = false;
};

inline void sayFailure(const PreviewRun& run, const std::string& message) {
  if (run.settings.sayFailure) run.settings.sayFailure(message);
}

// LiveInstance.cpp
host::Viewport viewportOf(const host::RenderTarget& target);
// The first instance, with the start values. Without --watch an instance that
// cannot be made ends the preview; with it, the window says why and waits for
// a rebuild.
void startLiveInstance(PreviewRun& run);
// The instance goes after a failed draw, its values kept for the next build.
void loseInstance(PreviewRun& run, const std::string& error);
// R: every parameter of the instance back to its default.
void resetValues(PreviewRun& run);
// The instance goes first, with the window's context current, then the library
// is deinitialised and unloaded, and its copy removed.
void dropPlugin(PreviewRun& run);
// With --watch: once a rebuilt library has settled, the old instance and library
// go and the new ones come, with the values of the parameters that both have
// (by name) and the clock brought forward to the same frame.
void reloadWhenRebuilt(PreviewRun& run);

// PreviewSnapshot.cpp
// Saves after S or at --save-at; a failed save is said and the preview goes on.
void saveWhenAsked(PreviewRun& run);
void writeScreenshot(const PreviewRun& run);

}  // namespace preview
