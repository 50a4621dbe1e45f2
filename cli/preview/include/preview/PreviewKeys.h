// The preview's keys, by name, and keys pressed at set frames for scripted
// runs (--key-at N:KEY, --save-at N).
#pragma once

#include <string>
#include <vector>

#include "platform/Result.h"

namespace preview {

// "S, R, H, F, Space, Esc, Q": the names --key-at takes.
std::string previewKeyNames();

struct ScriptedKey {
  long frame;  // pressed once this frame has been drawn
  int key;     // GLFW key code
};

// Parses "N:KEY" (KEY any of previewKeyNames(), in any case); a failure
// saying what --key-at takes for anything else.
platform::Result<ScriptedKey> parseScriptedKey(const std::string& text);

// The keys of `script` for `frame`, in the order given.
std::vector<int> keysAt(const std::vector<ScriptedKey>& script, long frame);

}  // namespace preview
