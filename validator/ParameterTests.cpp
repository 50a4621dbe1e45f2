// Level 3: every parameter with the values a host sends, judged by what its
// type means (ParameterModel.h); values no host sends and indices past the
// last parameter as hostile-host checks; mappings as findings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "FunctionCodes.h"
#include "HostCalls.h"
#include "TextChecks.h"
#include "ffgl/FFGLFloatBits.h"
#include "validator/HostileValues.h"
#include "validator/ParameterModel.h"
#include "validator/TestContext.h"
#include "validator/TestRegistry.h"

namespace validator {

namespace {

constexpr int frameSize = 8;
// Plug-ins built on the public SDK write a number's display text into 16
// characters: at most 15 and a terminator, which every value in range fits.
// A text or file parameter's display is its own text, of any length
// (parameters.text-and-file); these rules are for numbers only.
constexpr size_t displayFieldSize = 16;
// How far an overlong display text is read to tell its length.
constexpr size_t displayMeasureLimit = 256;
// Mappings told in full per test; the rest are counted.
constexpr int mappingsNoted = 6;

std::string parameterLabel(uint32_t index) { return "parameter " + std::to_string(index); }

// Code 7's text for a number: a failure when it is not what a host can show.
void checkDisplay(TestContext& context, void* instance, const ParameterDescription& param, const std::string& after) {
  if (valueKindOf(param.type) == ValueKind::Text || valueKindOf(param.type) == ValueKind::Buffer) return;
  const uint32_t index = param.index;
  const FFMixed answer = context.plugin().library().call(FF_GET_PARAMETER_DISPLAY, index, instance);
  if (host::isFailedPointer(answer)) {
    context.fail(describeCall(FF_GET_PARAMETER_DISPLAY) + " answers null for " + parameterLabel(index) + " " + after);
    return;
  }
  const auto* pointer = static_cast<const char*>(answer.PointerValue);
  const auto text = terminatedText(pointer, displayFieldSize);
  if (!text) {
    // Read on only to say how long it is: a host reads no more than 15.
    const auto longer = terminatedText(pointer, displayMeasureLimit);
    context.fail("the display text of " + parameterLabel(index) + " (" + host::parameterTypeName(param.type) + ") " +
                 after + " is " +
                 (longer ? std::to_string(longer->size()) + " characters"
                         : "without a terminator in " + std::to_string(displayMeasureLimit) + " bytes") +
                 ", more than the " + std::to_string(displayFieldSize - 1) + " a host reads");
  } else if (!isShowable(*text)) {
    context.fail("the display text " + quoted(*text) + " of " + parameterLabel(index) + " " + after +
                 " has control characters");
  }
}

// Counts a test's mappings and notes the first few.
class MappingNotes {
 public:
  explicit MappingNotes(TestContext& context) : context(context) {}
  ~MappingNotes() {
    if (count > mappingsNoted) context.note(std::to_string(count - mappingsNoted) + " more values read back mapped");
  }
  MappingNotes(const MappingNotes&) = delete;
  MappingNotes& operator=(const MappingNotes&) = delete;
  void add(const ParameterDescription& param, uint32_t set, uint32_t read) {
    if (++count <= mappingsNoted) context.note(describeMapping(param, set, read) + " (a mapping FFGL allows)");
  }

 private:
  TestContext& context;
  int count = 0;
};

// What each standard slider read back for the values set: FFGL lets a
// plug-in map a value, but one that reads back the same constant for every
// value from its range's ends to its middle takes none of them.
class SliderReads {
 public:
  void add(const ParameterDescription& param, uint32_t set, uint32_t read) {
    if (param.type != FF_TYPE_STANDARD) return;
    Seen& seen = byParameter[param.index];
    seen.set.insert(ffglFloatFromBits(set) + 0.0f);  // -0.0 and +0 are one value
    seen.read.insert(read);
  }
  void judge(TestContext& context) const {
    for (const auto& [index, seen] : byParameter)
      if (seen.set.size() >= 3 && seen.read.size() == 1)
        context.fail(parameterLabel(index) + " (standard) reads back " + describeBits(*seen.read.begin()) +
                     " for each of the " + std::to_string(seen.set.size()) + " values set, from " +
                     describeBits(ffglBitsFromFloat(*seen.set.begin())) + " to " +
                     describeBits(ffglBitsFromFloat(*seen.set.rbegin())) + ": it ignores every value set");
  }

 private:
  struct Seen {
    std::set<float> set;
    std::set<uint32_t> read;
  };
  std::map<uint32_t, Seen> byParameter;
};

// Sets a value a host sends and judges what reads back by the parameter's
// type; then checks the display text.
void trySet(TestContext& context, void* instance, const ParameterDescription& param, const NamedValue& value,
            MappingNotes& mappings, SliderReads& sliders) {
  PluginSession& plugin = context.plugin();
  const std::string after = "after setting " + value.name + " " + describeBits(value.bits);
  context.step(describeCall(FF_SET_PARAMETER) + " of " + parameterLabel(param.index) + " to " + value.name + " " +
               describeBits(value.bits));
  const FFResult result = plugin.setParameterBits(instance, param.index, value.bits);
  const uint32_t read = plugin.parameterBits(instance, param.index);
  if (result != FF_SUCCESS) {
    context.note(parameterLabel(param.index) + " refuses " + value.name + " " + describeBits(value.bits));
  } else {
    sliders.add(param, value.bits, read);
    switch (judgeReadBack(param, value.bits, read)) {
      case ReadBack::Wrong:
        // FFGL: code 9 answers the parameter's value as float bits: a number.
        context.fail(describeMapping(param, value.bits, read) + ": a number set, no number read");
        break;
      case ReadBack::Mapped:
        mappings.add(param, value.bits, read);
        break;
      default:
        break;
    }
  }
  context.step(describeCall(FF_GET_PARAMETER_DISPLAY) + " of " + parameterLabel(param.index) + " " + after);
  checkDisplay(context, instance, param, after);
}

// Ends the test as skipped when no parameter takes a value through code 8.
void requireValueParameters(TestContext& context) {
  // One parameter that takes floats is enough; a plug-in with no parameters at all falls through
  // to the skip.
  for (const ParameterDescription& param : context.plugin().description().parameters)
    if (takesFloatValues(param.type)) return;
  context.skip("the plug-in has no parameter that takes a value (code 8)");
}

void setDefaults(TestContext& context, void* instance) {
  PluginSession& plugin = context.plugin();
  for (const ParameterDescription& param : plugin.description().parameters)
    if (takesFloatValues(param.type))
      plugin.setParameterBits(instance, param.index,
                              plugin.library().call(FF_GET_PARAMETER_DEFAULT, param.index).UIntValue);
}

// Each parameter's list of values in rounds; after each round one frame with
// every parameter at that kind of value, so that the draw meets it too.
void setInRounds(TestContext& context, void* instance, const HostFrame& frame,
                 const std::vector<std::vector<NamedValue>>& lists, MappingNotes& mappings, SliderReads& sliders) {
  const PluginDescription& description = context.plugin().description();
  size_t rounds = 0;
  for (const auto& list : lists) rounds = std::max(rounds, list.size());
  for (size_t round = 0; round < rounds; ++round) {
    std::string roundName;
    for (const ParameterDescription& param : description.parameters) {
      const std::vector<NamedValue>& list = lists[param.index];
      if (!takesFloatValues(param.type) || round >= list.size()) continue;
      trySet(context, instance, param, list[round], mappings, sliders);
      roundName = list[round].name;
    }
    if (!roundName.empty()) drawFrame(context, instance, frame, "with every parameter at " + roundName);
  }
}

void nominalValuesTest(TestContext& context) {
  const PluginDescription& description = context.plugin().description();
  requireValueParameters(context);
  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  MappingNotes mappings(context);
  SliderReads sliders;
  std::vector<std::vector<NamedValue>> lists;
  for (const ParameterDescription& param : description.parameters) lists.push_back(nominalValues(param));
  setInRounds(context, instance, *frame, lists, mappings, sliders);
  const int randomCount = context.workload().randomValuesPerParameter;
  for (const ParameterDescription& param : description.parameters) {
    if (!takesFloatValues(param.type)) continue;
    for (int i = 0; i < randomCount; ++i)
      trySet(context, instance, param, NamedValue{"a value a host sends", randomNominalBits(context.random(), param)},
             mappings, sliders);
  }
  sliders.judge(context);
  drawFrame(context, instance, *frame, "after random values");
  setDefaults(context, instance);
  drawFrame(context, instance, *frame, "back at the defaults");
  deinstantiate(context, instance);
}

// Sets a value no host sends and draws with it: only a crash, a hang, a
// failed draw or a display text a host cannot show is a finding.
void tryHostileValue(TestContext& context, void* instance, const ParameterDescription& param,
                     const NamedValue& value) {
  PluginSession& plugin = context.plugin();
  const std::string after = "after setting " + value.name + " " + describeBits(value.bits);
  context.step(describeCall(FF_SET_PARAMETER) + " of " + parameterLabel(param.index) + " to " + value.name + " " +
               describeBits(value.bits));
  plugin.setParameterBits(instance, param.index, value.bits);
  context.figures().add(Figure::HostileValuesTried, 1);
  plugin.parameterBits(instance, param.index);
  context.step(describeCall(FF_GET_PARAMETER_DISPLAY) + " of " + parameterLabel(param.index) + " " + after);
  checkDisplay(context, instance, param, after);
}

void hostileValuesTest(TestContext& context) {
  const PluginDescription& description = context.plugin().description();
  requireValueParameters(context);
  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  std::vector<std::vector<NamedValue>> lists;
  size_t rounds = 0;
  for (const ParameterDescription& param : description.parameters) {
    lists.push_back(hostileValues(nominalRange(param)));
    rounds = std::max(rounds, lists.back().size());
  }
  for (size_t round = 0; round < rounds; ++round) {
    std::string roundName;
    for (const ParameterDescription& param : description.parameters) {
      if (!takesFloatValues(param.type) || round >= lists[param.index].size()) continue;
      tryHostileValue(context, instance, param, lists[param.index][round]);
      roundName = lists[param.index][round].name;
    }
    if (!roundName.empty()) drawFrame(context, instance, *frame, "with every parameter at " + roundName);
  }
  const int randomCount = context.workload().randomValuesPerParameter;
  for (const ParameterDescription& param : description.parameters) {
    if (!takesFloatValues(param.type)) continue;
    for (int i = 0; i < randomCount; ++i)
      tryHostileValue(context, instance, param, NamedValue{"a random bit pattern", randomBits(context.random())});
  }
  drawFrame(context, instance, *frame, "after random bit patterns");
  setDefaults(context, instance);
  drawFrame(context, instance, *frame, "back at the defaults");
  deinstantiate(context, instance);
}

// A finding, not a fault: FFGL lets a plug-in map what it is given. Sliders
// (standard, colour, position) that answer code 9 with other values than
// were set are told here; booleans, integers and options may step theirs.
void readBackMapping(TestContext& context) {
  const PluginDescription& description = context.plugin().description();
  requireValueParameters(context);
  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  PluginSession& plugin = context.plugin();
  int sliders = 0;
  for (const ParameterDescription& param : description.parameters) {
    if (valueKindOf(param.type) != ValueKind::Slider) continue;
    ++sliders;
    std::vector<NamedValue> values = nominalValues(param);
    for (int i = 0; i < context.workload().randomValuesPerParameter; ++i)
      values.push_back({"a value a host sends", randomNominalBits(context.random(), param)});
    for (const NamedValue& value : values) {
      context.step(describeCall(FF_SET_PARAMETER) + " of " + parameterLabel(param.index) + " to " + value.name);
      if (plugin.setParameterBits(instance, param.index, value.bits) != FF_SUCCESS) continue;
      const uint32_t read = plugin.parameterBits(instance, param.index);
      if (judgeReadBack(param, value.bits, read) == ReadBack::Mapped)
        context.fail(describeMapping(param, value.bits, read) + " (" + value.name +
                     "); hosts that show or store code 9's answer see the mapped value");
    }
  }
  drawFrame(context, instance, *frame, "after the values");
  deinstantiate(context, instance);
  if (sliders == 0) context.skip("the plug-in has no slider (standard, colour or position) parameter");
}

// Hosts ask only for the parameters that exist; the public SDK's quick-start
// layer reads code 7's parameter before it checks the index.
void badIndices(TestContext& context) {
  PluginSession& plugin = context.plugin();
  const uint32_t count = plugin.description().parameterCount;
  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  const ParameterReadings before = readParameters(context, instance);

  std::vector<uint32_t> indices = {count, count + 1,  count + 16, 255,        256,
                                   65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
  for (int i = 0; i < 8; ++i)
    indices.push_back(count + static_cast<uint32_t>(context.random()() % (0xFFFFFFFFu - count)));
  std::vector<std::string> cases;
  for (uint32_t index : indices) cases.push_back("parameter " + std::to_string(index));
  context.planCases(cases);
  for (uint32_t index : indices) {
    const std::string label = parameterLabel(index) + " (there are " + std::to_string(count) + ")";
    context.beginCase("parameter " + std::to_string(index));
    context.step(describeCall(FF_SET_PARAMETER) + " for " + label);
    if (plugin.setParameter(instance, index, 0.5f) != FF_FAIL)
      context.fail(describeCall(FF_SET_PARAMETER) + " for " + label + " does not answer FF_FAIL");
    context.step(describeCall(FF_GET_PARAMETER) + " for " + label);
    plugin.parameterBits(instance, index);
    context.step(describeCall(FF_GET_PARAMETER_DISPLAY) + " for " + label);
    const FFMixed display = plugin.library().call(FF_GET_PARAMETER_DISPLAY, index, instance);
    if (!host::isFailedPointer(display) &&
        !terminatedText(static_cast<const char*>(display.PointerValue), displayFieldSize))
      context.fail("the display text of " + label + " is not terminated within " + std::to_string(displayFieldSize) +
                   " bytes");
    context.step(describeCall(FF_GET_PARAMETER_NAME) + ", " + describeCall(FF_GET_PARAMETER_DEFAULT) + " and " +
                 describeCall(FF_GET_PARAMETER_TYPE) + " for " + label);
    if (!host::isFailedPointer(plugin.library().call(FF_GET_PARAMETER_NAME, index)))
      context.fail(describeCall(FF_GET_PARAMETER_NAME) + " for " + label + " answers a name, not null");
    if (plugin.library().call(FF_GET_PARAMETER_DEFAULT, index).UIntValue != FF_FAIL)
      context.fail(describeCall(FF_GET_PARAMETER_DEFAULT) + " for " + label + " does not answer FF_FAIL");
    if (plugin.library().call(FF_GET_PARAMETER_TYPE, index).UIntValue != FF_FAIL)
      context.fail(describeCall(FF_GET_PARAMETER_TYPE) + " for " + label + " does not answer FF_FAIL");
    // Code 41 may answer success for a bad index (identity.parameters notes it): only called.
    context.step(describeCall(FF_GET_RANGE) + " for " + label);
    FFGetRangeRecord range{};
    range.parameterNumber = index;
    plugin.library().callWithPointer(FF_GET_RANGE, &range);
    context.step(describeCall(FF_GET_NUM_PARAMETER_ELEMENTS) + " for " + label);
    plugin.library().call(FF_GET_NUM_PARAMETER_ELEMENTS, index);
    context.step(describeCall(FF_GET_PARAMETER_USAGE) + " for " + label);
    plugin.library().call(FF_GET_PARAMETER_USAGE, index);
    context.step(describeCall(FF_GET_INPUT_STATUS) + " for input " + std::to_string(index));
    plugin.library().call(FF_GET_INPUT_STATUS, index, instance);
  }
  for (const ParameterDifference& difference : differingParameters(context, before, readParameters(context, instance)))
    context.fail("calls for parameters past the last one changed the parameters that exist: " +
                 describeDifference(difference));
  drawFrame(context, instance, *frame, "after calls for parameters past the last one");
  deinstantiate(context, instance);
}

// Fails each parameter of `instance` whose reading differs from `expected`,
// saying what was expected, what was read and which call came between.
void expectReadings(TestContext& context, void* instance, const std::string& whose, const ParameterReadings& expected,
                    const std::string& what, const std::string& between) {
  for (const ParameterDifference& difference :
       differingParameters(context, expected, readParameters(context, instance)))
    context.fail("parameter " + std::to_string(difference.index) + " of " + whose + ": " + what + " " +
                 difference.before + ", read " + difference.after + " after " + between);
}

void instanceIndependence(TestContext& context) {
  requireValueParameters(context);
  const PluginDescription& description = context.plugin().description();
  auto frame = context.makeFrame(frameSize, frameSize);
  const ParameterReadings defaults = readDefaults(context);
  void* first = requireInstance(context, viewportOf(*frame));
  void* second = requireInstance(context, viewportOf(*frame));
  context.step("random values on the first of two instances");
  const std::vector<uint32_t> set = setRandomNominalValues(context, first);
  const ParameterReadings readBack = readParameters(context, first);
  MappingNotes mappings(context);
  for (const ParameterDescription& param : description.parameters) {
    if (!takesFloatValues(param.type)) continue;
    const ReadBack verdict = judgeReadBack(param, set[param.index], readBack[param.index].bits);
    if (verdict == ReadBack::Wrong)
      context.fail("the first instance: " + describeMapping(param, set[param.index], readBack[param.index].bits) +
                   ": a number set, no number read");
    else if (verdict == ReadBack::Mapped)
      mappings.add(param, set[param.index], readBack[param.index].bits);
  }
  // What a value does across its own instance's frame is the plug-in's own
  // business only when it stays: a rewrite there is told apart from a change
  // that another instance makes. (Events are not stored: never compared.)
  // A value the plug-in changes itself and reports as a value event (code 46)
  // is no rewrite: FFGL 2.2 lets it tell the host so.
  drawFrame(context, first, *frame, "of the first instance with its values");
  const std::vector<bool> reported = parametersWithValueEvents(context, first);
  ParameterReadings expected = readBack;
  const ParameterReadings afterOwnFrame = readParameters(context, first);
  for (size_t i = 0; i < expected.size() && i < reported.size(); ++i)
    if (reported[i]) expected[i] = afterOwnFrame[i];
  expectReadings(context, first, "the first instance", expected, "set and read back",
                 "its own frame, " + describeCall(FF_PROCESS_OPENGL) + ": the plug-in's own frame rewrote the value");
  // FFGL: each instance keeps its own values; a new one starts at the defaults (code 6).
  expectReadings(context, second, "the second instance", defaults, "default",
                 "values were set on the first instance (" + describeCall(FF_SET_PARAMETER) +
                     "): values set on one instance show on another");

  void* third = requireInstance(context, viewportOf(*frame));
  expectReadings(context, third, "a new instance", defaults, "default",
                 "another instance's values changed: a new instance does not start at the defaults");
  expectReadings(context, first, "the first instance", afterOwnFrame, "read",
                 "another instance was made (" + describeCall(FF_INSTANTIATE_GL) + "): another instance changed it");
  drawFrame(context, second, *frame, "of the second instance");
  drawFrame(context, third, *frame, "of the third instance");
  expectReadings(context, first, "the first instance", afterOwnFrame, "read",
                 "other instances drew (" + describeCall(FF_PROCESS_OPENGL) + "): another instance changed it");
  deinstantiate(context, third);
  deinstantiate(context, second);
  deinstantiate(context, first);
}

void valueHighBits(TestContext& context) {
  requireValueParameters(context);
  PluginSession& plugin = context.plugin();
  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  for (const ParameterDescription& param : plugin.description().parameters) {
    // Events are not stored, texts take the whole field as a pointer.
    if (!takesFloatValues(param.type) || valueKindOf(param.type) == ValueKind::Event || sizeof(void*) < 8) continue;
    const uint32_t bits = randomNominalBits(context.random(), param);
    // What the plug-in makes of the value sent cleanly: a mapping of its own is no fault here.
    plugin.setParameterBits(instance, param.index, bits);
    const uint32_t clean = plugin.parameterBits(instance, param.index);
    // FFGL: a float travels in the low 32 bits of the 8-byte field; the rest is not the plug-in's to read.
    const uint64_t word = 0xDEADBEEF00000000ull | bits;
    FFSetParameterRecord record{};
    record.parameterNumber = param.index;
    std::memcpy(&record.newParameterValue, &word, sizeof word);
    context.step(describeCall(FF_SET_PARAMETER) + " of " + parameterLabel(param.index) +
                 " with garbage in the upper half of the value field");
    plugin.library().callWithPointer(FF_SET_PARAMETER, &record, instance);
    const uint32_t read = plugin.parameterBits(instance, param.index);
    if (read != clean)
      context.fail(parameterLabel(param.index) + " reads back " + describeBits(read) + " after " + describeBits(bits) +
                   " was sent with other bits in the upper half of the value field, but " + describeBits(clean) +
                   " after the same value sent cleanly");
  }
  drawFrame(context, instance, *frame, "after the values");
  deinstantiate(context, instance);
}

}  // namespace

void addParameterTests(std::vector<TestCase>& tests) {
  tests.push_back({.name = "parameters.values",
                   .level = 3,
                   .summary = "the values a host sends, by type, read back as given or mapped; display texts",
                   .rule = "FFGL: code 9 answers the value as float bits, the value set or one the plug-in mapped it "
                           "to (a note), and a standard slider that reads back one constant for every value ignores "
                           "them; events are not read back; SDK: display texts of numbers in range fit 15 characters",
                   .timeLimitSeconds = 120,
                   .body = nominalValuesTest});
  tests.push_back({.name = "parameters.instance-independence",
                   .level = 3,
                   .summary = "values stay with their instance; new instances start at defaults",
                   .rule = "FFGL: each instance keeps its own values; a new one starts at the defaults",
                   .timeLimitSeconds = 60,
                   .body = instanceIndependence});
  tests.push_back({.name = "parameters.value-high-bits",
                   .level = 3,
                   .summary = "only the low 32 bits of the value field are read",
                   .rule = "FFGL: a float travels in the low 32 bits of the value field",
                   .timeLimitSeconds = 60,
                   .body = valueHighBits});
  tests.push_back({.name = "parameters.read-back-mapping",
                   .level = 3,
                   .summary = "sliders read back the value set, not a mapping of it (a finding)",
                   .rule = "FFGL lets a plug-in map a slider's value; hosts then show the mapping",
                   .timeLimitSeconds = 60,
                   .body = readBackMapping,
                   .testClass = TestClass::Finding});
  tests.push_back({.name = "hostile.parameter-values",
                   .level = 3,
                   .summary = "NaN, infinity, denormals, 1e30 and values past the range, which no host sends",
                   .rule = "no host sends NaN, infinity, denormals, 1e30 or values past the range (SDK: the display "
                           "text is unterminated from about 1e7)",
                   .timeLimitSeconds = 120,
                   .body = hostileValuesTest,
                   .testClass = TestClass::HostileHost});
  tests.push_back({.name = "hostile.bad-indices",
                   .level = 3,
                   .summary = "indices past the last parameter, up to 2^32-1, which no host asks for",
                   .rule = "hosts ask only for parameters that exist (SDK quick-start: code 7 reads before it checks)",
                   .timeLimitSeconds = 60,
                   .body = badIndices,
                   .testClass = TestClass::HostileHost});
}

}  // namespace validator
