// The preview's keys, by name, and keys pressed at set frames for scripted
// runs (--key-at N:KEY, --save-at N).
#pragma once

#include <string>
#include <vector>

namespace preview {

// "S, R, H, F, Space, Esc, Q": the names --key-at takes.
std::string previewKeyNames();

struct ScriptedKey {
  long frame;  // pressed once this frame has been drawn
  int key;     // GLFW key code
};

// Parses "N:KEY" (KEY any of previewKeyNames(), in any case); false and a
// one-line reason in `error` for anything else.
bool parseScriptedKey(const std::string& text, ScriptedKey& scripted, std::string& error);

// The keys of `script` for `frame`, in the order given.
std::vector<int> keysAt(const std::vector<ScriptedKey>& script, long frame);

}  // namespace preview
