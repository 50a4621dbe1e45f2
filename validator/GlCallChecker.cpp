#include "GlCallChecker.h"

#include "GlEnumNames.h"

namespace validator {

namespace {

// A lost context answers errors forever; stop somewhere.
constexpr int errorQueueLimit = 64;

}  // namespace

std::vector<GLenum> takeGlErrors() {
  std::vector<GLenum> found;
  for (int i = 0; i < errorQueueLimit; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    found.push_back(error);
  }
  return found;
}

GlCallChecker::GlCallChecker(TestContext& context, const HostStateScenario& scenario, HostFramebuffer target)
    : context(context), scenario(scenario), target(target) {
  // Counted even when none is found: a zero is a result too.
  context.figures().add(Figure::GlStateChanges, 0);
  context.figures().add(Figure::AllowedGlStateChanges, 0);
  context.figures().add(Figure::GlErrors, 0);
}

void GlCallChecker::run(const std::string& label, const std::function<void()>& call) {
  applyHostState(scenario, target);
  takeGlErrors();  // the validator's own, if any: not the plug-in's
  const GlStateSnapshot before = GlStateSnapshot::capture();
  context.step(label + " in scenario '" + scenario.name + "'");
  call();
  const std::vector<GLenum> left = takeGlErrors();
  const GlStateSnapshot after = GlStateSnapshot::capture();

  for (GLenum error : left) {
    Finding& finding = errors[glEnumName(error)];
    if (finding.calls++ == 0) finding.firstCall = label;
    context.figures().add(Figure::GlErrors, 1);
  }
  for (const GlStateChange& change : before.changesTo(after)) {
    const bool allowed = context.settings().allowedGlChanges.allows(scenario.name, change.name);
    Finding& finding = (allowed ? allowedChanges : changes)[change.name];
    if (finding.calls++ == 0) {
      finding.firstCall = label;
      finding.detail = change.before + " -> " + change.after;
    }
    context.figures().add(allowed ? Figure::AllowedGlStateChanges : Figure::GlStateChanges, 1);
  }
}

void GlCallChecker::report() {
  const std::string where = std::string(" in scenario '") + scenario.name + "' (" + scenario.description + ")";
  auto laterCalls = [](const Finding& finding) {
    return finding.calls > 1 ? " and " + std::to_string(finding.calls - 1) + " later calls" : std::string();
  };
  for (const auto& [name, finding] : errors) {
    context.fail(finding.firstCall + laterCalls(finding) + " left the GL error " + name + where);
  }
  for (const auto& [name, finding] : changes) {
    context.fail(finding.firstCall + laterCalls(finding) + " changed " + name + " (" + finding.detail + ")" + where +
                 "; if the plug-in documents this change, allow it with --allow-gl-change " + scenario.name + ":" +
                 name);
  }
  for (const auto& [name, finding] : allowedChanges) {
    context.note(finding.firstCall + laterCalls(finding) + " changed " + name + " (" + finding.detail + "), allowed" +
                 where);
  }
}

}  // namespace validator
