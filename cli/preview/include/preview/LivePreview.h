// The live preview from its first frame to the closing of its window: each
// frame the keys, the reload of a rebuilt library, the plug-in's frame, the
// picture and the panel, saving and the screenshot.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "parameters/ParameterAssignments.h"
#include "platform/CloseOnInterrupt.h"
#include "preview/LibraryWatch.h"
#include "preview/PreviewKeys.h"
#include "preview/PreviewWindow.h"
#include "preview/PreviewedLibrary.h"

namespace preview {

struct LivePreviewSettings {
  int hostRate = 60;             // frames a second shown
  bool watch = false;            // load the library anew when it is rebuilt
  long frames = 0;               // close after this many frames (0: when the window is closed)
  std::string saveFolder = ".";  // where S saves the frame and its preset
  std::string screenshotPath;    // the window written as PNG on closing; empty: none
  bool stats = false;            // the frame figures on standard output at the end
  // Hears a failure that the preview says and goes on after (a save, a reload).
  std::function<void(const std::string& message)> sayFailure;
};

// The plug-in library to show, loaded before the window opens, and the values
// it starts with; with `watch` the library is loaded from a private copy, and
// `loadedVersion` is the version of the file that was copied.
struct PreviewStart {
  std::unique_ptr<PreviewedLibrary> plugin;
  std::vector<parameters::ParameterAssignment> settings;
  FileStamp loadedVersion;
};

// Why the preview cannot go on: a picture that cannot be made or written and,
// without `watch`, an instance that cannot be made or draw.
class PreviewFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shows the plug-in in `window` (its context current) until the window is
// closed, `settings.frames` have been drawn or `interrupt` is requested, pressing
// the keys of `script` at their frames. False when a save that was asked for
// failed. Throws PreviewFailure.
bool runLivePreview(const LivePreviewSettings& settings, PreviewStart start, std::vector<ScriptedKey> script,
                    PreviewWindow& window, const platform::CloseOnInterrupt& interrupt);

}  // namespace preview
