// Level 2: instances made, drawn and removed in the host's order and in odd
// ones, and every call with null handles, null records and unknown codes.
#include <cstring>

#include "CallSteps.h"
#include "FunctionCodes.h"
#include "HostCalls.h"
#include "TextChecks.h"
#include "ffgl/FFGLFloatBits.h"
#include "validator/HostileValues.h"
#include "validator/TestContext.h"
#include "validator/TestRegistry.h"

namespace validator {

namespace {

// Drives a loaded FFGL plug-in through normal and unusual call orders and reports each broken rule
// through TestContext. A test body takes the PluginSession and a small frame from the context,
// makes instances with requireInstance, names a step or case ahead of the calls it is about to
// make, and judges what comes back. Several bodies read parameters or global answers first, send
// the odd calls, read again and compare, then draw once more to see that a live instance still
// works. The bodies are local to this file, so addLifecycleTests at the end is the one way they
// reach the runner.
constexpr int frameSize = 16;

// What the global queries answer, compared across odd orders of calls: each
// answer named by its call, a text default by its content (a plug-in may hand
// out a new pointer to the same text after it builds its parameters again).
struct GlobalAnswer {
  // The label only serves messages; the answer is kept as text so that numbers, float bits,
  // strings and raw record bytes all compare with one string comparison.
  std::string call;
  std::string answer;
};
using GlobalAnswers = std::vector<GlobalAnswer>;

// A failed pointer becomes a plain word and is not dereferenced; any other pointer is read as a
// zero-terminated string.
std::string described(const FFMixed& answer) {
  if (host::isFailedPointer(answer)) return "null";
  return quoted(static_cast<const char*>(answer.PointerValue));
}

// Asks the queries in a fixed order and adds an entry even when one fails, so two lists line up by
// position. The length depends on the parameter count alone: two leading answers, four for each
// parameter and four capabilities, so 3 parameters give 18 entries. The instance handle goes along
// with every query, which lets globalCallsIgnoreInstance reuse the function.
GlobalAnswers readGlobalAnswers(TestContext& context, void* instance = nullptr) {
  PluginSession& plugin = context.plugin();
  GlobalAnswers result;
  const auto add = [&](const std::string& call, const std::string& answer) { result.push_back({call, answer}); };
  const FFMixed info = plugin.library().call(FF_GET_INFO, 0, instance);
  std::string infoBytes = "null";
  // The record is copied by its size, not as a C string, so zero bytes inside it do not cut the
  // comparison short. Its address is left out of the answer.
  if (!host::isFailedPointer(info))
    infoBytes = quoted(std::string(static_cast<const char*>(info.PointerValue), sizeof(FFPluginInfoRecord)));
  add(describeCall(FF_GET_INFO) + "'s record", infoBytes);
  const uint32_t count = plugin.library().call(FF_GET_NUM_PARAMETERS, 0, instance).UIntValue;
  add(describeCall(FF_GET_NUM_PARAMETERS), std::to_string(count));
  // FF_FAIL as a count means there is nothing to walk, and the limit of 4096 keeps an absurd count
  // from running the test for ages. The count itself is already recorded above, so a change beyond
  // the limit still shows.
  for (uint32_t index = 0; count != FF_FAIL && index < count && index < 4096; ++index) {
    const std::string of = " for parameter " + std::to_string(index);
    add(describeCall(FF_GET_PARAMETER_NAME) + of,
        described(plugin.library().call(FF_GET_PARAMETER_NAME, index, instance)));
    // The type has to be known before the default is read: it decides whether the answer's union
    // holds a pointer to text or a 32-bit value.
    const uint32_t type = plugin.library().call(FF_GET_PARAMETER_TYPE, index, instance).UIntValue;
    add(describeCall(FF_GET_PARAMETER_TYPE) + of, std::to_string(type));
    const FFMixed defaultValue = plugin.library().call(FF_GET_PARAMETER_DEFAULT, index, instance);
    // FFGL: a text or file parameter's default is a pointer to its text; the text is what counts.
    add(describeCall(FF_GET_PARAMETER_DEFAULT) + of, valueKindOf(type) == ValueKind::Text
                                                         ? "the text " + described(defaultValue)
                                                         : describeBits(defaultValue.UIntValue));
    // The parameter's index travels inside the record here, not as the call's input, and the
    // plug-in writes the range back into the same record. Zeroing it first gives a plug-in that
    // answers without writing a repeatable result instead of leftover stack bytes.
    FFGetRangeRecord range{};
    range.parameterNumber = index;
    const uint32_t ranged = plugin.library().callWithPointer(FF_GET_RANGE, &range, instance).UIntValue;
    // The range is read only when the call did not fail. Comparing bits instead of floats lets a
    // NaN equal itself and keeps 0 and -0 apart.
    add(describeCall(FF_GET_RANGE) + of, ranged == FF_FAIL
                                             ? std::string("FF_FAIL")
                                             : describeBits(ffglBitsFromFloat(range.range.min)) + " to " +
                                                   describeBits(ffglBitsFromFloat(range.range.max)));
  }
  // These answers are stored as plain numbers without judging them; only a change between two
  // readings matters.
  for (uint32_t capability : {FF_CAP_SET_TIME, FF_CAP_MINIMUM_INPUT_FRAMES, FF_CAP_MAXIMUM_INPUT_FRAMES,
                              FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION})
    add(describeCall(FF_GET_PLUGIN_CAPS) + " for capability " + std::to_string(capability),
        std::to_string(plugin.library().call(FF_GET_PLUGIN_CAPS, capability, instance).UIntValue));
  return result;
}

// Fails for each answer that differs, naming the call and both answers; the
// first few in full.
void expectSameAnswers(TestContext& context, const GlobalAnswers& first, const GlobalAnswers& second,
                       const std::string& firstWhen, const std::string& secondWhen) {
  // Lists of different length no longer match by position: going from 3 parameters to 2 shrinks
  // the list from 18 to 14 entries, and from the missing parameter on every index would name
  // another query. One failure about the length replaces a run of misleading ones.
  if (first.size() != second.size()) {
    context.fail("the global queries give " + std::to_string(first.size()) + " answers " + firstWhen + " and " +
                 std::to_string(second.size()) + " " + secondWhen);
    return;
  }
  // Only the first list's label is printed, so both lists must come from readGlobalAnswers, which
  // asks in the same order each time.
  for (size_t i = 0; i < first.size(); ++i)
    if (first[i].answer != second[i].answer)
      context.fail(first[i].call + " answers " + first[i].answer + " " + firstWhen + ", then " + second[i].answer +
                   " " + secondWhen);
}

// Judges a result the caller already has; the code is used only to name the call in the message.
// Any value other than FF_SUCCESS fails, not just FF_FAIL.
void expectSuccess(TestContext& context, FFResult result, uint32_t code, const std::string& when) {
  if (result != FF_SUCCESS)
    context.fail(describeCall(code) + " answers " + std::to_string(result) + ", not FF_SUCCESS, " + when);
}

// Plays one whole life of a plug-in with a single instance. Initialise, the default values and
// deinitialise must answer FF_SUCCESS; the answers to host info, sample rate and beat info are
// dropped, so a plug-in may decline those.
void hostOrder(TestContext& context) {
  PluginSession& plugin = context.plugin();
  context.step(describeCall(FF_INITIALISE_V2));
  expectSuccess(context, plugin.library().call(FF_INITIALISE_V2, 0).UIntValue, FF_INITIALISE_V2, "at start-up");
  const PluginDescription& description = plugin.description();
  // Remembered for the frame loop: time is sent in every frame either way, but a refusal counts as
  // a failure only if the plug-in said it accepts time.
  const bool acceptsTime = plugin.library().call(FF_GET_PLUGIN_CAPS, FF_CAP_SET_TIME).UIntValue == FF_SUPPORTED;

  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  const FFHostInfoRecord hostInfo{"tessaloquin validate", "1.0"};
  context.step(describeCall(FF_SET_HOST_INFO));
  plugin.library().callWithPointer(FF_SET_HOST_INFO, &hostInfo, instance);
  context.step(describeCall(FF_SET_SAMPLE_RATE));
  plugin.library().call(FF_SET_SAMPLE_RATE, 48000, instance);

  for (const ParameterDescription& param : description.parameters) {
    // The default is sent as a number, so parameters that do not take floats keep what the
    // instance started with.
    if (!takesFloatValues(param.type)) continue;
    context.step(describeCall(FF_SET_PARAMETER) + " of parameter " + std::to_string(param.index) + " to its default");
    expectSuccess(context, plugin.setParameter(instance, param.index, param.defaultValue), FF_SET_PARAMETER,
                  "for parameter " + std::to_string(param.index) + " and its default");
  }
  // Time and beat go out before the values and the draw, so each frame is drawn with its own
  // clock. The clock runs from 1/60 to 5/60 of a second, as at 60 frames a second.
  for (int frameNumber = 1; frameNumber <= 5; ++frameNumber) {
    const double seconds = frameNumber / 60.0;
    context.step(describeCall(FF_SET_TIME) + " before frame " + std::to_string(frameNumber));
    const FFResult timeResult = plugin.setTime(instance, seconds);
    if (acceptsTime) expectSuccess(context, timeResult, FF_SET_TIME, "although the plug-in accepts host time");
    // The second field cycles below 1: frames 1 to 5 send 0.25, 0.5, 0.75, 0 and 0.25, so the wrap
    // back to zero is covered within the five frames.
    const FFBeatInfoRecord beat{120.0f, static_cast<float>(frameNumber % 4) / 4.0f};
    context.step(describeCall(FF_SET_BEAT_INFO));
    plugin.library().callWithPointer(FF_SET_BEAT_INFO, &beat, instance);
    // Replaces the defaults set above before the first draw, so the frames here show random
    // values; drawing at the untouched defaults is left to drawWithoutParameters.
    setRandomNominalValues(context, instance);
    drawFrame(context, instance, *frame, "frame " + std::to_string(frameNumber) + " in the host's order");
  }
  // Text parameters are included here, unlike in the loop that sets defaults. The answers are not
  // judged; the calls only have to come back.
  for (const ParameterDescription& param : description.parameters) {
    context.step("reading parameter " + std::to_string(param.index) + " and its display");
    plugin.parameterBits(instance, param.index);
    plugin.library().call(FF_GET_PARAMETER_DISPLAY, param.index, instance);
  }
  // The instance goes before code 2 is sent; deinitialiseWhileLive covers the reverse order.
  deinstantiate(context, instance);
  context.step(describeCall(FF_DEINITIALISE));
  expectSuccess(context, plugin.library().call(FF_DEINITIALISE, 0).UIntValue, FF_DEINITIALISE, "at unload");
}

// One baseline serves two comparisons: after the first initialise, and after a round of
// deinitialise and initialise. It must be read before this body sends code 34, or the first
// comparison would set two initialised states side by side.
void queriesBeforeInitialise(TestContext& context) {
  context.step("global queries before plugMain(34, initialise)");
  const GlobalAnswers before = readGlobalAnswers(context);
  PluginSession& plugin = context.plugin();
  context.step(describeCall(FF_INITIALISE_V2));
  expectSuccess(context, plugin.library().call(FF_INITIALISE_V2, 0).UIntValue, FF_INITIALISE_V2, "after the queries");
  expectSameAnswers(context, before, readGlobalAnswers(context), "before plugMain(34, initialise)", "after it");

  context.step("plugMain(2, deinitialise), then plugMain(34, initialise) again");
  // Each call is sent twice in a row, so the second finds the plug-in already in the state it asks
  // for and must still answer FF_SUCCESS. Initialise comes last because the final queries are
  // meant to run on an initialised plug-in.
  expectSuccess(context, plugin.library().call(FF_DEINITIALISE, 0).UIntValue, FF_DEINITIALISE, "after initialise");
  expectSuccess(context, plugin.library().call(FF_DEINITIALISE, 0).UIntValue, FF_DEINITIALISE,
                "a second time in a row");
  expectSuccess(context, plugin.library().call(FF_INITIALISE_V2, 0).UIntValue, FF_INITIALISE_V2, "after deinitialise");
  expectSuccess(context, plugin.library().call(FF_INITIALISE_V2, 0).UIntValue, FF_INITIALISE_V2,
                "a second time in a row");
  expectSameAnswers(context, before, readGlobalAnswers(context), "before plugMain(34, initialise)",
                    "after deinitialise and initialise again");
}

// Sends code 2 between two draws of the same instance, sets and reads its values, then checks that
// a later initialise gives new instances the old defaults.
void deinitialiseWhileLive(TestContext& context) {
  PluginSession& plugin = context.plugin();
  plugin.library().call(FF_INITIALISE_V2, 0);
  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  // Taken before code 2 is sent, so that the second instance further down is held to the defaults
  // from the first initialise and not to whatever the plug-in answers later.
  const ParameterReadings defaults = readDefaults(context);

  context.step("plugMain(2, deinitialise) while an instance lives");
  expectSuccess(context, plugin.library().call(FF_DEINITIALISE, 0).UIntValue, FF_DEINITIALISE,
                "while an instance lives");
  drawFrame(context, instance, *frame, "after deinitialise");
  const std::vector<uint32_t> values = setRandomNominalValues(context, instance);
  const ParameterReadings read = readParameters(context, instance);
  // The values, the readings and the described parameters are walked with one index, so all three
  // have to stay in parameter order.
  for (size_t i = 0; i < values.size(); ++i) {
    // Only the verdict Wrong is a failure, so any other verdict judgeReadBack can give passes.
    // Parameters that do not take floats skip the judgement but are still asked for their display.
    const ParameterDescription& param = plugin.description().parameters[i];
    // FFGL: code 2 frees the parameter information, not a live instance's values.
    if (takesFloatValues(param.type) && judgeReadBack(param, values[i], read[i].bits) == ReadBack::Wrong)
      context.fail("after deinitialise, " + describeMapping(param, values[i], read[i].bits) +
                   ": a number set, no number read");
    plugin.library().call(FF_GET_PARAMETER_DISPLAY, param.index, instance);
  }
  drawFrame(context, instance, *frame, "with new values after deinitialise");
  deinstantiate(context, instance);

  context.step("a new instance after initialise again");
  plugin.library().call(FF_INITIALISE_V2, 0);
  // The first instance is already gone here, so this one is built purely from what the second
  // initialise set up.
  void* second = requireInstance(context, viewportOf(*frame));
  // FFGL: a new instance starts at the defaults that code 6 answers.
  for (const ParameterDifference& difference : differingParameters(context, defaults, readParameters(context, second)))
    context.fail("an instance made after deinitialise and initialise does not start at the defaults: " +
                 describeDifference(difference));
  drawFrame(context, second, *frame, "of an instance made after initialise again");
  deinstantiate(context, second);
  plugin.library().call(FF_DEINITIALISE, 0);
}

// Covers a host that goes straight to instantiate: the body sends neither code 34 nor any value
// before the first frame.
void drawWithoutParameters(TestContext& context) {
  // No initialise, no parameter set: straight to an instance and a frame.
  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  // FFGL: a new instance starts at the defaults that code 6 answers (texts by
  // content); what its own frames make of them is its own business.
  for (const ParameterDifference& difference :
       differingParameters(context, readDefaults(context), readParameters(context, instance)))
    context.fail("a new instance does not read back its defaults (plugMain(6), then plugMain(9)): " +
                 describeDifference(difference));
  // Drawing starts only after the readings were compared, since a frame may move the plug-in's own
  // parameters.
  drawFrame(context, instance, *frame, "the first one, with no parameter set before it");
  // A second frame meets whatever the first one left behind in the instance, which a single draw
  // would not reveal.
  drawFrame(context, instance, *frame, "the second one");
  deinstantiate(context, instance);
}

// The living instances go from 1, 2, 3 to 1, 3, then 3, then 3, 4, then 4, then none, then one new
// one. Drawing the survivors after removals shows whether an instance depended on a neighbour that
// is gone. All of them share one frame and one viewport.
void instanceOrders(TestContext& context) {
  auto frame = context.makeFrame(frameSize, frameSize);
  const FFViewportRecord viewport = viewportOf(*frame);
  void* first = requireInstance(context, viewport);
  void* second = requireInstance(context, viewport);
  void* third = requireInstance(context, viewport);
  drawFrame(context, second, *frame, "of the second of three instances");
  deinstantiate(context, second);  // the middle one first
  drawFrame(context, first, *frame, "of the first instance after the second went");
  drawFrame(context, third, *frame, "of the third instance after the second went");
  deinstantiate(context, first);
  void* fourth = requireInstance(context, viewport);
  drawFrame(context, fourth, *frame, "of an instance made after two went");
  drawFrame(context, third, *frame, "of the third instance beside a new one");
  deinstantiate(context, third);  // newest last
  deinstantiate(context, fourth);
  // At this point no instance is left, so anything the plug-in shares between instances and frees
  // with the last one has to be built again.
  void* again = requireInstance(context, viewport);
  drawFrame(context, again, *frame, "of an instance made after every other went");
  deinstantiate(context, again);
}

// Keeps one live instance as a witness: a plug-in that falls back to some instance when the handle
// is null would show up as a changed parameter or a failed draw.
void nullHandle(TestContext& context) {
  PluginSession& plugin = context.plugin();
  auto frame = context.makeFrame(frameSize, frameSize);
  void* live = requireInstance(context, viewportOf(*frame));
  const ParameterReadings before = readParameters(context, live);

  // Zeroing the record selects parameter 0, the same index the display and read calls below ask
  // for, and the new value is 0.5.
  FFSetParameterRecord setRecord{};
  setRecord.newParameterValue = ffglMixedFromFloat(0.5f);
  const double seconds = 1.0;
  const FFViewportRecord viewport = viewportOf(*frame);
  const FFBeatInfoRecord beat{120.0f, 0.0f};
  const FFHostInfoRecord hostInfo{"tessaloquin validate", "1.0"};
  struct Call {
    uint32_t code;
    FFMixed input;
  };
  // Every entry carries an ordinary input, so the null handle is the only odd thing about the
  // call. The pointers lead to locals and to the frame's record, which must outlive the loop
  // below.
  const Call calls[] = {
      {FF_GET_PARAMETER_DISPLAY, ffglMixedFromUInt(0)},
      {FF_SET_PARAMETER, ffglMixedFromPointer(&setRecord)},
      {FF_GET_PARAMETER, ffglMixedFromUInt(0)},
      {FF_GET_INPUT_STATUS, ffglMixedFromUInt(0)},
      {FF_PROCESS_OPENGL, ffglMixedFromPointer(&frame->record())},
      {FF_DEINSTANTIATE_GL, ffglMixedFromUInt(0)},
      {FF_SET_TIME, ffglMixedFromPointer(&seconds)},
      {FF_CONNECT, ffglMixedFromUInt(0)},
      {FF_DISCONNECT, ffglMixedFromUInt(0)},
      {FF_RESIZE, ffglMixedFromPointer(&viewport)},
      {FF_SET_BEAT_INFO, ffglMixedFromPointer(&beat)},
      {FF_SET_HOST_INFO, ffglMixedFromPointer(&hostInfo)},
      {FF_SET_SAMPLE_RATE, ffglMixedFromUInt(48000)},
      {FF_ENABLE_PLUGIN_CAP, ffglMixedFromUInt(FF_CAP_SET_TIME)},
  };
  // All case names are announced before the first call is sent. The wording is built again in the
  // loop, so a change to one string has to be made in the other too.
  std::vector<std::string> cases;
  for (const Call& call : calls) cases.push_back(describeCall(call.code) + " with a null instance handle");
  context.planCases(cases);
  for (const Call& call : calls) {
    context.beginCase(describeCall(call.code) + " with a null instance handle");
    // Bound again for each call, so that a case does not start from whatever the call before it
    // left bound.
    frame->bind();
    const FFMixed answer = plugin.library().call(call.code, call.input, nullptr);
    // The display call answers with a pointer and needs the pointer check, since a null pointer
    // reads as 0 and not as FF_FAIL. The others compare the 32-bit value; for a parameter read
    // FF_FAIL is a NaN bit pattern, so no ordinary number can be mistaken for it.
    const bool failed = call.code == FF_GET_PARAMETER_DISPLAY ? host::isFailedPointer(answer)
                                                              : answer.UIntValue == FF_FAIL;
    if (!failed)
      context.fail(describeCall(call.code) + " with a null instance handle answers " +
                   describeAnswer(call.code, answer) + "; an instance call without an instance answers FF_FAIL");
  }
  // Compared before the closing draw, so a difference found here comes from the calls above and
  // not from a frame.
  for (const ParameterDifference& difference : differingParameters(context, before, readParameters(context, live)))
    context.fail("calls with a null instance handle changed the parameters of a live instance: " +
                 describeDifference(difference));
  drawFrame(context, live, *frame, "of a live instance after the null-handle calls");
  deinstantiate(context, live);
}

// Sends each pointer-carrying call with a null pointer, each its own case;
// each must answer FF_FAIL.
struct NullCall {
  uint32_t code;
  // Chooses the handle sent along: none for a global call, the live instance otherwise. That
  // leaves the null record as the only thing wrong with the call.
  bool global;
};

// Builds the case names once and uses the same strings to announce and to begin each case. The
// live instance stays the caller's, which draws with it afterwards and removes it.
void sendNullRecords(TestContext& context, const HostFrame& frame, void* live, const std::vector<NullCall>& calls) {
  PluginSession& plugin = context.plugin();
  std::vector<std::string> cases;
  for (const NullCall& call : calls) cases.push_back(describeCall(call.code) + " with a null record pointer");
  context.planCases(cases);
  for (size_t i = 0; i < calls.size(); ++i) {
    const NullCall& call = calls[i];
    context.beginCase(cases[i]);
    frame.bind();
    const FFMixed answer = plugin.library().callWithPointer(call.code, nullptr, call.global ? nullptr : live);
    // Instantiate answers with an instance pointer, so its failure is told by the pointer check
    // and not by comparing with FF_FAIL.
    const bool failed = call.code == FF_INSTANTIATE_GL ? host::isFailedPointer(answer) : answer.UIntValue == FF_FAIL;
    if (!failed) {
      context.fail(describeCall(call.code) + " with a null record pointer answers " +
                   describeAnswer(call.code, answer) + " instead of FF_FAIL");
      // A plug-in that made an instance from a null viewport has already failed the case; the
      // instance is still removed so that it does not live on into the next cases.
      if (call.code == FF_INSTANTIATE_GL) plugin.deinstantiate(answer.PointerValue);
    }
  }
}

// Tests two different kinds of null: no process record at all, which must answer FF_FAIL, and a
// valid record whose input entries are null, which must only leave the instance able to draw.
void nullRecords(TestContext& context) {
  PluginSession& plugin = context.plugin();
  auto frame = context.makeFrame(frameSize, frameSize);
  void* live = requireInstance(context, viewportOf(*frame));

  // The one null pointer FFGL names: code 17 answers FF_FAIL without a
  // process record. Null records no host sends are hostile.null-records'.
  sendNullRecords(context, *frame, live, {{FF_PROCESS_OPENGL, false}});

  // Records that hold null pointers a host may pass: unconnected inputs, no host name.
  const uint32_t inputs = plugin.description().maxInputs;
  // A plug-in without inputs has no entries to leave unconnected, so the part is skipped.
  if (inputs > 0) {
    std::vector<FFTextureRecord*> missing(inputs, nullptr);
    // Works on a copy, so the frame's own record keeps its inputs for the closing draw. With two
    // inputs the copy says 2 and points to an array of two null pointers: the array exists, only
    // its entries are empty. The vector has to outlive the draw.
    FFProcessRecord record = frame->record();
    record.numInputTextures = inputs;
    record.inputTextures = missing.data();
    context.step(describeCall(FF_PROCESS_OPENGL) + " with a process record whose " + std::to_string(inputs) +
                 " input texture record pointer(s) are null (unconnected inputs)");
    frame->bind();
    // The answer is dropped on purpose: no result is demanded for unconnected inputs.
    plugin.draw(live, record);
  }

  drawFrame(context, live, *frame, "of a live instance after the null-record calls");
  deinstantiate(context, live);
}

// Null records no host sends: plug-ins built on the public SDK read these
// records unchecked, so a crash here is a robustness finding, not a fault.
void hostileNullRecords(TestContext& context) {
  auto frame = context.makeFrame(frameSize, frameSize);
  void* live = requireInstance(context, viewportOf(*frame));
  // The calls marked true go out without an instance, the rest with the live one. Each is held to
  // the same FF_FAIL check as the draw in nullRecords.
  sendNullRecords(context, *frame, live,
                  {{FF_INSTANTIATE_GL, true},
                   {FF_SET_PARAMETER, false},
                   {FF_SET_TIME, false},
                   {FF_RESIZE, false},
                   {35, false},
                   {36, false},
                   {37, false},
                   {FF_SET_BEAT_INFO, false},
                   {FF_SET_HOST_INFO, false},
                   {FF_GET_RANGE, true},
                   {FF_GET_THUMBNAIL, true},
                   {FF_GET_PARAMETER_GROUP, true},
                   {FF_GET_PARAMETER_DISPLAY_NAME, false}});
  // No host sends code 39 without its name and version; plug-ins built on the
  // public SDK copy both strings unchecked.
  const FFHostInfoRecord anonymousHost{nullptr, nullptr};
  context.step(describeCall(FF_SET_HOST_INFO) + " with null name and version");
  // The record itself is valid here and only its two strings are null, so this is a step of its
  // own outside the planned cases, and its answer is not judged.
  context.plugin().library().callWithPointer(FF_SET_HOST_INFO, &anonymousHost, live);
  drawFrame(context, live, *frame, "of a live instance after the null-record calls");
  deinstantiate(context, live);
}

// Takes the instance's parameters and the parameter count before the first odd code, because the
// rule has two halves: unknown codes must fail, and they must leave no trace.
void unknownCodes(TestContext& context) {
  PluginSession& plugin = context.plugin();
  auto frame = context.makeFrame(frameSize, frameSize);
  void* live = requireInstance(context, viewportOf(*frame));
  const ParameterReadings before = readParameters(context, live);
  const uint32_t count = plugin.library().call(FF_GET_NUM_PARAMETERS, 0).UIntValue;

  // Gaps in the code table, older codes among them: global only, since an
  // old meaning might take the instance.
  for (uint32_t code : {1u, 3u, 11u, 12u, 14u, 24u, 25u, 26u, 27u, 28u, 29u, 30u}) {
    context.step(describeCall(code) + " with no instance");
    const uint32_t answer = plugin.library().call(code, 0).UIntValue;
    // Only noted, not failed, because a plug-in may still serve one of the older codes.
    if (answer != FF_FAIL) context.note(describeCall(code) + " answers " + std::to_string(answer));
  }
  // Starts just above 51, the highest code these tests use, then tries both sides of a byte's
  // limit (255 and 256), both sides of the sign bit (0x7FFFFFFF and 0x80000000) and the top of the
  // range, where a narrowed or signed comparison of codes would go wrong.
  std::vector<uint32_t> unknown = {52, 53, 64, 100, 255, 256, 1000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
  // The remainder runs from 0 to 0xFFFFFFFF - 53, so adding 52 gives codes from 52 to 0xFFFFFFFE.
  // The sum cannot wrap round into the codes a plug-in really serves.
  for (int i = 0; i < 8; ++i) unknown.push_back(52 + static_cast<uint32_t>(context.random()() % (0xFFFFFFFFu - 52)));
  for (uint32_t code : unknown) {
    // Each of the 19 codes goes out twice, first without an instance and then with the live one,
    // since a plug-in may sort the two kinds of call apart before it looks at the code.
    for (void* instance : {static_cast<void*>(nullptr), live}) {
      const std::string how = instance ? " on a live instance" : " with no instance";
      context.step(describeCall(code) + how);
      frame->bind();
      const uint32_t answer = plugin.library().call(code, 0, instance).UIntValue;
      if (answer != FF_FAIL)
        context.fail(describeCall(code) + how + " answers " + std::to_string(answer) +
                     "; a code the plug-in does not serve answers FF_FAIL");
    }
  }
  for (const ParameterDifference& difference : differingParameters(context, before, readParameters(context, live)))
    context.fail("unknown function codes changed an instance's parameters: " + describeDifference(difference));
  // Asked without an instance, as at the start, so the check covers the plug-in's global state
  // beside the instance's values compared above.
  if (const uint32_t after = plugin.library().call(FF_GET_NUM_PARAMETERS, 0).UIntValue; after != count)
    context.fail("unknown function codes changed the number of parameters: " + describeWord(count) + ", then " +
                 describeWord(after));
  drawFrame(context, live, *frame, "of a live instance after the unknown codes");
  deinstantiate(context, live);
}

// The instance exists during both readings, so the handle passed along is the only difference
// between them.
void globalCallsIgnoreInstance(TestContext& context) {
  auto frame = context.makeFrame(frameSize, frameSize);
  void* live = requireInstance(context, viewportOf(*frame));
  context.step("global queries with no instance handle");
  const GlobalAnswers withoutInstance = readGlobalAnswers(context);
  context.step("global queries with a live instance's handle");
  expectSameAnswers(context, withoutInstance, readGlobalAnswers(context, live), "with no instance handle",
                    "with a live instance's handle");
  deinstantiate(context, live);
}

// Checks one direction only: enabling something unclaimed must not answer FF_SUCCESS, while a
// claimed capability may still be refused without a failure.
void capabilityEnabling(TestContext& context) {
  PluginSession& plugin = context.plugin();
  auto frame = context.makeFrame(frameSize, frameSize);
  void* live = requireInstance(context, viewportOf(*frame));
  for (uint32_t capability :
       {uint32_t{FF_CAP_SET_TIME}, uint32_t{FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION}, 1000u, 0xFFFFFFFFu}) {
    // Asked again for each capability and without an instance; any answer other than FF_SUPPORTED
    // counts as not claimed. The request to enable then goes to the live instance.
    const bool claimed = plugin.library().call(FF_GET_PLUGIN_CAPS, capability).UIntValue == FF_SUPPORTED;
    context.step(describeCall(FF_ENABLE_PLUGIN_CAP) + " for capability " + std::to_string(capability));
    const uint32_t answer = plugin.library().call(FF_ENABLE_PLUGIN_CAP, capability, live).UIntValue;
    if (!claimed && answer == FF_SUCCESS)
      context.fail(describeCall(FF_ENABLE_PLUGIN_CAP) + " enables capability " + std::to_string(capability) +
                   ", which the plug-in does not claim");
  }
  drawFrame(context, live, *frame, "after capability requests");
  deinstantiate(context, live);
}

// Uses each viewport twice: first to make a new instance, then to resize one that was made
// normally. The frame stays 16 by 16 throughout, so only the numbers told to the plug-in are odd.
void oddViewports(TestContext& context) {
  PluginSession& plugin = context.plugin();
  auto frame = context.makeFrame(frameSize, frameSize);
  // The fields are x, y, width and height: an empty area, a single pixel, a very large square, and
  // values near the top of 32 bits. In the last one x plus width wraps, 0xFFFFFFF0 + 0xFFFFFFFF
  // giving 0xFFFFFFEF, which upsets code that works out the far edge in 32 bits.
  const FFViewportRecord odd[] = {
      {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 16384, 16384}, {0xFFFFFFF0u, 0xFFFFFFF0u, 0xFFFFFFFFu, 0xFFFFFFFFu}};
  for (const FFViewportRecord& viewport : odd) {
    const std::string label = std::to_string(viewport.x) + "," + std::to_string(viewport.y) + " " +
                              std::to_string(viewport.width) + "x" + std::to_string(viewport.height);
    context.step(describeCall(FF_INSTANTIATE_GL) + " with the viewport " + label);
    frame->bind();
    // Called directly and not through requireInstance, because a refusal is an allowed outcome
    // here: it is noted and the next viewport follows.
    void* instance = plugin.instantiate(viewport);
    if (instance == nullptr) {
      context.note(describeCall(FF_INSTANTIATE_GL) + " refuses the viewport " + label);
      continue;
    }
    // An instance that was accepted has no such way out; it has to draw and be removed like any
    // other.
    drawFrame(context, instance, *frame, "of an instance made with the viewport " + label);
    deinstantiate(context, instance);
  }
  void* live = requireInstance(context, viewportOf(*frame));
  // The sizes are applied one after another to the same instance, with no normal size in between,
  // so each resize starts from the previous odd one. The answer to the resize is dropped; the draw
  // after it is what counts.
  for (const FFViewportRecord& viewport : odd) {
    context.step(describeCall(FF_RESIZE) + " to an odd viewport");
    plugin.library().callWithPointer(FF_RESIZE, &viewport, live);
    drawFrame(context, live, *frame, "after a resize to an odd viewport");
  }
  deinstantiate(context, live);
}

}  // namespace

// Appends the cases in the order given. A new body needs an entry here to run at all, and the
// designated initialisers must keep the order in which TestCase declares its members.
void addLifecycleTests(std::vector<TestCase>& tests) {
  // The code numbers in the rule follow the order of first use in hostOrder, so a change of order
  // there belongs here too. Code 8 appears once in the list but is sent again before every draw.
  tests.push_back({.name = "lifecycle.host-order",
                   .level = 2,
                   .summary = "initialise, instantiate, set, draw, read, deinstantiate, deinitialise",
                   .rule = "FFGL: the host's order of calls (34, 18, 39, 40, 8, 20, 38, 17, 9, 7, 19, 2)",
                   .timeLimitSeconds = 60,
                   .body = hostOrder});
  tests.push_back({.name = "lifecycle.queries-before-initialise",
                   .level = 2,
                   .summary = "global queries before initialise and after deinitialise",
                   .rule = "FFGL: some hosts skip code 34 and go straight to the queries; a text default is its text, "
                           "whatever the pointer",
                   .timeLimitSeconds = 60,
                   .body = queriesBeforeInitialise});
  tests.push_back({.name = "lifecycle.deinitialise-while-live",
                   .level = 2,
                   .summary = "deinitialise while an instance lives, then go on",
                   .rule = "FFGL: code 2 frees the parameter information, not live instances",
                   .timeLimitSeconds = 60,
                   .body = deinitialiseWhileLive});
  tests.push_back({.name = "lifecycle.draw-without-parameters",
                   .level = 2,
                   .summary = "instantiate without initialise and draw before any set",
                   .rule = "FFGL: a new instance starts at code 6's defaults (texts by content)",
                   .timeLimitSeconds = 60,
                   .body = drawWithoutParameters});
  tests.push_back({.name = "lifecycle.instance-orders",
                   .level = 2,
                   .summary = "instances removed first, middle and last",
                   .rule = "FFGL: a host removes its layers in any order",
                   .timeLimitSeconds = 60,
                   .body = instanceOrders});
  tests.push_back({.name = "lifecycle.null-handle",
                   .level = 2,
                   .summary = "every instance call with a null handle answers FF_FAIL",
                   .rule = "FFGL: an instance call with a null handle answers FF_FAIL",
                   .timeLimitSeconds = 60,
                   .body = nullHandle});
  tests.push_back({.name = "lifecycle.null-records",
                   .level = 2,
                   .summary = "a draw without a process record; unconnected inputs",
                   .rule = "FFGL: code 17 answers FF_FAIL without a process record; unconnected inputs",
                   .timeLimitSeconds = 60,
                   .body = nullRecords});
  // The only entry that sets testClass; the others keep its default. Together with the different
  // name prefix this sets crashes on input no host sends apart from breaches of the FFGL rules.
  tests.push_back({.name = "hostile.null-records",
                   .level = 2,
                   .summary = "null records for codes 8, 18, 20, 23, 35-39, 41, 42, 50, 51 and null strings for code "
                              "39, which no host sends",
                   .rule = "no host sends these null records or code 39 without its strings (SDK: read unchecked)",
                   .timeLimitSeconds = 60,
                   .body = hostileNullRecords,
                   .testClass = TestClass::HostileHost});
  tests.push_back({.name = "lifecycle.unknown-codes",
                   .level = 2,
                   .summary = "unknown function codes answer FF_FAIL and change nothing",
                   .rule = "FFGL: a code the plug-in does not serve answers FF_FAIL and has no other effect",
                   .timeLimitSeconds = 60,
                   .body = unknownCodes});
  tests.push_back({.name = "lifecycle.global-calls-ignore-instance",
                   .level = 2,
                   .summary = "global queries answer the same with a handle",
                   .rule = "FFGL: global calls ignore instanceID",
                   .timeLimitSeconds = 60,
                   .body = globalCallsIgnoreInstance});
  tests.push_back({.name = "lifecycle.capability-enabling",
                   .level = 2,
                   .summary = "only claimed capabilities can be enabled",
                   .rule = "FFGL: code 49 answers FF_SUCCESS only for a capability the plug-in claims",
                   .timeLimitSeconds = 60,
                   .body = capabilityEnabling});
  tests.push_back({.name = "lifecycle.odd-viewports",
                   .level = 2,
                   .summary = "instantiate and resize with empty and huge viewports",
                   .rule = "FFGL: code 18 and 23 take any viewport record; a refusal is FF_FAIL",
                   .timeLimitSeconds = 60,
                   .body = oddViewports});
}

}  // namespace validator
