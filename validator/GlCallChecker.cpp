/*
 * Runs plug-in calls under a prepared GL state and records what each leaves behind. Each run
 * compares a snapshot from before the call with one from after it and files the differences and GL
 * errors by name, with the first call that caused them. Report then turns the collected findings
 * into failures and notes, so it belongs after the last run.
 */
#include "GlCallChecker.h"

#include "GlEnumNames.h"

#include <algorithm>
#include <cstdlib>

namespace validator {

namespace {

// A lost context answers errors forever; stop somewhere.
constexpr int errorQueueLimit = 64;

}  // namespace

// glGetError hands out one recorded error at a time and clears it, so it is asked until it answers
// GL_NO_ERROR.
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
  // Applied anew for each call, so that a change left by one call is not charged to the next.
  applyHostState(scenario, target);
  takeGlErrors();  // the validator's own, if any: not the plug-in's
  const GlStateSnapshot before = GlStateSnapshot::capture();
  context.step(label + " in scenario '" + scenario.name + "'");
  call();
  // Taken before the second snapshot, so that an error raised by the capture's own queries is not
  // counted against the plug-in.
  const std::vector<GLenum> left = takeGlErrors();
  const GlStateSnapshot after = GlStateSnapshot::capture();

  for (GLenum error : left) {
    Finding& finding = errors[glEnumName(error)];
    if (finding.calls++ == 0) finding.firstCall = label;
    context.figures().add(Figure::GlErrors, 1);
  }
  for (const GlStateChange& change : before.changesTo(after)) {
    // The allowance decides both the map and the figure, so an allowed change is still counted,
    // but apart from the others.
    const bool allowed = context.settings().allowedGlChanges.allows(scenario.name, change.name);
    Finding& finding = (allowed ? allowedChanges : changes)[change.name];
    // Only the first sighting sets the label and the values; later ones just raise the count, so
    // the report shows the first call's before and after.
    if (finding.calls++ == 0) {
      finding.firstCall = label;
      finding.before = change.before;
      finding.after = change.after;
    }
    context.figures().add(allowed ? Figure::AllowedGlStateChanges : Figure::GlStateChanges, 1);
  }
}

namespace {

// The function code a label like "plugMain(17, process OpenGL) frame 1" names, or -1.
long codeOfLabel(const std::string& label) {
  // strtol stops at the comma, so "plugMain(17, process OpenGL) frame 1" gives 17. A label without
  // the prefix, or with no digits after it, gives -1.
  const std::string prefix = "plugMain(";
  if (label.compare(0, prefix.size(), prefix) != 0) return -1;
  char* end = nullptr;
  const long code = std::strtol(label.c_str() + prefix.size(), &end, 10);
  return end != label.c_str() + prefix.size() ? code : -1;
}

// The first call is named by its label, so it is left out of the number: 3 gives " and 2 later
// calls" and 1 gives nothing.
std::string laterCalls(int calls) {
  return calls > 1 ? " and " + std::to_string(calls - 1) + " later calls" : std::string();
}

}  // namespace

void GlCallChecker::report() {
  const std::string where = std::string(" in scenario '") + scenario.name + "' (" + scenario.description + ")";
  for (const auto& [name, finding] : errors) {
    const long code = codeOfLabel(finding.firstCall);
    context.fail(finding.firstCall + laterCalls(finding.calls) + " left the GL error " + name + where +
                 "; find the GL call that raises it and take the error before returning" +
                 (code >= 0 ? " from code " + std::to_string(code) : std::string()));
  }
  // One fault per call that left state changed: every state it left, found
  // against expected, what to restore, and last the allowance for a change
  // the plug-in documents.
  std::map<long, std::vector<std::pair<std::string, const Finding*>>> byCode;
  // Groups states by the code of the call that first changed them; labels without a code share the
  // group -1. The pointers lead into `changes`, which must stay unaltered while byCode is in use.
  for (const auto& [name, finding] : changes) byCode[codeOfLabel(finding.firstCall)].emplace_back(name, &finding);
  for (const auto& [code, states] : byCode) {
    int calls = 0;
    std::string found, restore, allow;
    for (const auto& [name, finding] : states) {
      // The states of a group can differ in count, so the largest speaks for all: 3 for one and 5
      // for another reads "and 4 later calls".
      calls = std::max(calls, finding->calls);
      found += (found.empty() ? "" : "; ") + name + " is " + finding->after + ", expected " + finding->before;
      restore += (restore.empty() ? "" : ", ") + name + " to " + finding->before;
      // Written in the SCENARIO:STATE form that AllowedGlChanges::add accepts, so the option can
      // be copied from the message.
      allow += " --allow-gl-change " + std::string(scenario.name) + ":" + name;
    }
    // A group exists only once a state was put in it, so front() is valid; its label names the
    // whole group.
    const std::string& first = states.front().second->firstCall;
    context.fail(first + laterCalls(calls) + " left GL state changed" + where + ": " + found + ". Restore " + restore +
                 " before returning" + (code >= 0 ? " from code " + std::to_string(code) : std::string()) +
                 ". Only for a change the plug-in documents as its design:" + allow);
  }
  // Allowed changes become notes, one per state, and do not fail the test.
  for (const auto& [name, finding] : allowedChanges) {
    context.note(finding.firstCall + laterCalls(finding.calls) + " changed " + name + " (" + finding.before + " -> " +
                 finding.after + "), allowed" + where);
  }
}

}  // namespace validator
