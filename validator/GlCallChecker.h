// Wraps each plug-in call made with the GL context current: sets the host's
// state first, then reports every GL error the call left and every state it
// changed that the plug-in's allowed list does not name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "validator/GlHostState.h"
#include "validator/GlStateCapture.h"
#include "validator/TestContext.h"

namespace validator {

// Every error in GL's queue, oldest first (at most a few dozen).
std::vector<GLenum> takeGlErrors();

class GlCallChecker {
 public:
  GlCallChecker(TestContext& context, const HostStateScenario& scenario, HostFramebuffer target);

  // Applies the host state, empties the error queue, runs `call` and checks
  // what it left behind; `label` names the call in messages.
  void run(const std::string& label, const std::function<void()>& call);

  // Sends one failure per GL error and one per function code that left state
  // changed (every state with the value found and the one expected, and what
  // to restore), with the first call and how many calls did; notes the
  // allowed changes.
  void report();

 private:
  struct Finding {
    std::string firstCall;
    std::string before;  // the host's value
    std::string after;   // what the first call left
    int calls = 0;
  };

  TestContext& context;
  const HostStateScenario& scenario;
  HostFramebuffer target;
  std::map<std::string, Finding> changes;  // by state name
  std::map<std::string, Finding> allowedChanges;
  std::map<std::string, Finding> errors;  // by error name
};

}  // namespace validator
