// Level 3: every parameter with random, boundary and hostile values, read
// back exactly; display texts; indices far past the last parameter.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "FFGLFloatBits.h"
#include "FunctionCodes.h"
#include "HostCalls.h"
#include "HostileValues.h"
#include "TestContext.h"
#include "TestRegistry.h"
#include "TextChecks.h"

namespace validator {

namespace {

// None of the tests below compares pictures, so a small frame is enough to run the plug-in's
// drawing code with the values set.
constexpr int frameSize = 8;
// A display text fits the host's 16-byte field: at most 15 characters and a terminator.
constexpr size_t displayFieldSize = 16;

std::string parameterLabel(uint32_t index) { return "parameter " + std::to_string(index); }

// Reports at most one failure per call, in the order null, unterminated, control characters,
// because each check needs the one before it to have passed. `after` says which set came before,
// so that a failure can be traced to its value.
void checkDisplay(TestContext& context, void* instance, uint32_t index, const std::string& after) {
  const FFMixed answer = context.plugin().library().call(FF_GET_PARAMETER_DISPLAY, index, instance);
  if (host::isFailedPointer(answer)) {
    context.fail(describeCall(FF_GET_PARAMETER_DISPLAY) + " answers null for " + parameterLabel(index) + " " + after);
    return;
  }
  // The result is empty when no terminator turns up within the 16 bytes: 15 characters and a
  // terminator pass, 16 characters without one do not.
  const auto text = terminatedText(static_cast<const char*>(answer.PointerValue), displayFieldSize);
  if (!text)
    context.fail("the display text of " + parameterLabel(index) + " " + after +
                 " is not terminated within 16 bytes (at most 15 characters and a terminator)");
  else if (!isShowable(*text))
    context.fail("the display text " + quoted(*text) + " of " + parameterLabel(index) + " " + after +
                 " has control characters");
}

// Sets one value and checks that it reads back exactly, or that a refused
// value left the old one in place; then checks the display text.
void trySet(TestContext& context, void* instance, uint32_t index, const NamedValue& value) {
  PluginSession& plugin = context.plugin();
  const std::string after = "after setting " + value.name + " " + describeBits(value.bits);
  context.step(describeCall(FF_SET_PARAMETER) + " of " + parameterLabel(index) + " to " + value.name + " " +
               describeBits(value.bits));
  // Has to be read before the set, since a refusal is judged by whether this value is still there
  // afterwards.
  const uint32_t previous = plugin.parameterBits(instance, index);
  const FFResult result = plugin.setParameterBits(instance, index, value.bits);
  context.figures().add(Figure::HostileValuesTried, 1);
  const uint32_t read = plugin.parameterBits(instance, index);
  // Values are compared as bits, not floats. As floats a NaN would differ from itself and be
  // reported although it was stored exactly, and -0 (0x80000000) would pass for +0 (0x00000000).
  // Accepting and changing the value fails, refusing and still changing it fails, and a refusal
  // that leaves the old value is only noted.
  if (result == FF_SUCCESS && read != value.bits)
    context.fail(parameterLabel(index) + " reads back " + describeBits(read) + " " + after);
  else if (result != FF_SUCCESS && read != previous)
    context.fail(parameterLabel(index) + " refused " + value.name + " but its value changed to " + describeBits(read));
  else if (result != FF_SUCCESS)
    context.note(parameterLabel(index) + " refuses " + value.name + " " + describeBits(value.bits));
  context.step(describeCall(FF_GET_PARAMETER_DISPLAY) + " of " + parameterLabel(index) + " " + after);
  checkDisplay(context, instance, index, after);
}

// Ends the test as skipped when no parameter takes a value through code 8.
void requireValueParameters(TestContext& context) {
  // One parameter that takes floats is enough; a plug-in with no parameters at all falls through
  // to the skip.
  for (const ParameterDescription& param : context.plugin().description().parameters)
    if (takesFloatValues(param.type)) return;
  context.skip("the plug-in has no parameter that takes a value (code 8)");
}

// Works on one instance in three stages: the listed values round by round, then random ones, then
// the defaults again. Values are never reset between the stages, so each frame is drawn with
// whatever the earlier sets left in place.
void hostileValuesTest(TestContext& context) {
  PluginSession& plugin = context.plugin();
  const PluginDescription& description = plugin.description();
  // Comes before the instance is made, so that a skipped test has nothing to deinstantiate.
  requireValueParameters(context);
  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  const std::vector<uint32_t> defaults = defaultBits(context);

  // Each parameter's list, from its own range; after each round one frame
  // with every parameter at that kind of value, so that the draw meets it too.
  std::vector<std::vector<NamedValue>> lists;
  // Becomes the length of the longest list. With lists of 12 and 9 values there are 12 rounds, and
  // the last three set only the first parameter.
  size_t rounds = 0;
  for (const ParameterDescription& param : description.parameters) {
    // Parameters that take no floats get a list too, although it is never tried: `lists` is looked
    // up by parameter index, and leaving one out would shift all that follow.
    lists.push_back(hostileValues(param.range));
    rounds = std::max(rounds, lists.back().size());
  }
  for (size_t round = 0; round < rounds; ++round) {
    std::string roundName;
    for (const ParameterDescription& param : description.parameters) {
      const std::vector<NamedValue>& list = lists[param.index];
      // A parameter whose list has run out is passed over and keeps the value it had.
      if (!takesFloatValues(param.type) || round >= list.size()) continue;
      trySet(context, instance, param.index, list[round]);
      // The frame is named after the last parameter set in this round.
      roundName = list[round].name;
    }
    // The name stays empty when nothing was set, which happens when the longest list belongs to a
    // parameter that takes no floats. Such a round would only repeat the frame before it.
    if (!roundName.empty()) drawFrame(context, instance, *frame, "with every parameter at " + roundName);
  }
  const int randomCount = context.workload().randomValuesPerParameter;
  for (const ParameterDescription& param : description.parameters) {
    if (!takesFloatValues(param.type)) continue;
    // Each pass tries two values, so a count of 50 makes 100 sets for each parameter that takes
    // floats.
    for (int i = 0; i < randomCount; ++i) {
      // A random pattern may be a NaN, an infinity or a number far outside the range; the value
      // after it is an ordinary one.
      trySet(context, instance, param.index, NamedValue{"a random bit pattern", randomBits(context.random())});
      trySet(context, instance, param.index,
             NamedValue{"a random value in range", ffglBitsFromFloat(randomNominal(context.random(), param.range))});
    }
  }
  // The value in range is tried second in each pass, so it is the last one each parameter was
  // given, and this frame is drawn with ordinary values after the odd ones.
  drawFrame(context, instance, *frame, "after random values");
  // The answers are not looked at here. The sets only bring the instance back to where it started,
  // for one more frame after everything it was given.
  for (const ParameterDescription& param : description.parameters)
    if (takesFloatValues(param.type)) plugin.setParameterBits(instance, param.index, defaults[param.index]);
  drawFrame(context, instance, *frame, "back at the defaults");
  deinstantiate(context, instance);
}

// Calls the functions that take an index with numbers from the parameter count upwards. Where a
// definite refusal is expected the answer is checked; the other functions are only called, to see
// that they come back. It needs no float parameters and also runs when the count is 0.
void badIndices(TestContext& context) {
  PluginSession& plugin = context.plugin();
  const uint32_t count = plugin.description().parameterCount;
  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  // Taken before the first bad call and compared after the last, to show whether any of them wrote
  // to a real parameter.
  const std::vector<uint32_t> before = parameterBits(context, instance);

  // `count` is the first index that does not exist. The others sit at the edges of integer widths:
  // 256 cut to 8 bits, or 65536 cut to 16, becomes 0 and would reach the first parameter, and
  // 0x80000000 turns negative in a signed 32-bit integer, so that a check for "less than count"
  // alone would let it through.
  std::vector<uint32_t> indices = {count, count + 1,  count + 16, 255,        256,
                                   65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
  // The remainder is below 0xFFFFFFFF - count, so the sum cannot wrap round to a real index. With
  // 10 parameters the remainder is at most 4294967284 and the index at most 4294967294.
  for (int i = 0; i < 8; ++i)
    indices.push_back(count + static_cast<uint32_t>(context.random()() % (0xFFFFFFFFu - count)));
  std::vector<std::string> cases;
  // The same words are given to beginCase below, so a case is planned and begun under one name.
  for (uint32_t index : indices) cases.push_back("parameter " + std::to_string(index));
  context.planCases(cases);
  for (uint32_t index : indices) {
    const std::string label = parameterLabel(index) + " (there are " + std::to_string(count) + ")";
    context.beginCase("parameter " + std::to_string(index));
    context.step(describeCall(FF_SET_PARAMETER) + " for " + label);
    // 0.5 is an ordinary value, which leaves the index as the reason to refuse.
    if (plugin.setParameter(instance, index, 0.5f) != FF_FAIL)
      context.fail(describeCall(FF_SET_PARAMETER) + " for " + label + " does not answer FF_FAIL");
    context.step(describeCall(FF_GET_PARAMETER) + " for " + label);
    // The answer is dropped: it is a raw 32-bit word, and nothing in it tells a refusal from a
    // value.
    plugin.parameterBits(instance, index);
    context.step(describeCall(FF_GET_PARAMETER_DISPLAY) + " for " + label);
    const FFMixed display = plugin.library().call(FF_GET_PARAMETER_DISPLAY, index, instance);
    // Null is accepted here, and so is a text as long as it ends within the field. The null check
    // comes first because the text is read through the pointer.
    if (!host::isFailedPointer(display) &&
        !terminatedText(static_cast<const char*>(display.PointerValue), displayFieldSize))
      context.fail("the display text of " + label + " is not terminated within 16 bytes");
    context.step(describeCall(FF_GET_PARAMETER_NAME) + ", " + describeCall(FF_GET_PARAMETER_DEFAULT) + " and " +
                 describeCall(FF_GET_PARAMETER_TYPE) + " for " + label);
    // Names, defaults and types belong to the plug-in and not to an instance, so these three calls
    // pass none.
    if (!host::isFailedPointer(plugin.library().call(FF_GET_PARAMETER_NAME, index)))
      context.fail(describeCall(FF_GET_PARAMETER_NAME) + " for " + label + " answers a name, not null");
    // The default comes back in a union, so the refusal is looked for in its integer member and
    // not as a float.
    if (plugin.library().call(FF_GET_PARAMETER_DEFAULT, index).UIntValue != FF_FAIL)
      context.fail(describeCall(FF_GET_PARAMETER_DEFAULT) + " for " + label + " does not answer FF_FAIL");
    if (plugin.library().call(FF_GET_PARAMETER_TYPE, index).UIntValue != FF_FAIL)
      context.fail(describeCall(FF_GET_PARAMETER_TYPE) + " for " + label + " does not answer FF_FAIL");
    // Code 41 may answer success for a bad index (identity.parameter-declarations notes it): only called.
    context.step(describeCall(FF_GET_RANGE) + " for " + label);
    // The plug-in receives a pointer to this record and may write a range into it. What it writes
    // is not read.
    FFGetRangeRecord range{};
    range.parameterNumber = index;
    plugin.library().callWithPointer(FF_GET_RANGE, &range);
    context.step(describeCall(FF_GET_NUM_PARAMETER_ELEMENTS) + " for " + label);
    plugin.library().call(FF_GET_NUM_PARAMETER_ELEMENTS, index);
    context.step(describeCall(FF_GET_PARAMETER_USAGE) + " for " + label);
    plugin.library().call(FF_GET_PARAMETER_USAGE, index);
    context.step(describeCall(FF_GET_INPUT_STATUS) + " for input " + std::to_string(index));
    // Here the index counts inputs, not parameters, and the function needs the instance.
    plugin.library().call(FF_GET_INPUT_STATUS, index, instance);
  }
  // Compared before the frame below is drawn, so that a value the plug-in rewrites while drawing
  // is not put down to the bad indices.
  if (parameterBits(context, instance) != before)
    context.fail("calls for parameters past the last one changed the parameters that exist");
  drawFrame(context, instance, *frame, "after calls for parameters past the last one");
  deinstantiate(context, instance);
}

// Reads every float parameter of `instance` and fails each that differs from
// `expected`, saying what was set, what was read and which call came between.
void expectValues(TestContext& context, void* instance, const std::string& whose,
                  const std::vector<uint32_t>& expected, const std::string& what, const std::string& between) {
  const PluginDescription& description = context.plugin().description();
  const std::vector<uint32_t> read = parameterBits(context, instance);
  // Both vectors are indexed by parameter. The loop stops at the shorter one, and text, file and
  // buffer parameters are passed over because their words are not floats.
  for (size_t i = 0; i < read.size() && i < expected.size(); ++i)
    if (takesFloatValues(description.parameters[i].type) && read[i] != expected[i])
      context.fail(parameterLabel(static_cast<uint32_t>(i)) + " of " + whose + ": " + what + " " +
                   describeBits(expected[i]) + ", read " + describeBits(read[i]) + " after " + between);
}

// Follows the first instance through a chain of steps and compares its values after each one,
// always with what was read just before. A change is thus reported once, at the step that caused
// it. The order of the steps is what gives each message its meaning, so a new step needs its own
// reading before it.
void instanceIndependence(TestContext& context) {
  requireValueParameters(context);
  auto frame = context.makeFrame(frameSize, frameSize);
  const std::vector<uint32_t> defaults = defaultBits(context);
  void* first = requireInstance(context, viewportOf(*frame));
  // Made before any value is set, so it has to be at the defaults still when it is checked below.
  void* second = requireInstance(context, viewportOf(*frame));
  context.step("random values on the first of two instances");
  std::vector<uint32_t> set;
  // The values are kept as bits, the form in which they are read back and compared.
  for (float value : setRandomNominalValues(context, first)) set.push_back(ffglBitsFromFloat(value));
  // The check after the frame uses this reading instead of `set`, so that a value already stored
  // wrongly is not reported a second time as rewritten by the frame.
  const std::vector<uint32_t> readBack = parameterBits(context, first);
  // What a value does across its own instance's frame is the plug-in's own
  // business only when it stays: a rewrite there is told apart from a change
  // that another instance makes.
  expectValues(context, first, "the first instance", set, "set", "nothing (read at once)");
  drawFrame(context, first, *frame, "of the first instance with its values");
  expectValues(context, first, "the first instance", readBack, "set and read back",
               "its own frame, " + describeCall(FF_PROCESS_OPENGL) + ": the plug-in's own frame rewrote the value");
  // The new starting point for the checks that involve other instances. If 0.3 was set and the
  // instance's own frame made it 0.5, that has been reported above, and from here on 0.5 is
  // expected.
  const std::vector<uint32_t> afterOwnFrame = parameterBits(context, first);
  expectValues(context, second, "the second instance", defaults, "default",
               "values were set on the first instance (" + describeCall(FF_SET_PARAMETER) +
                   "): values set on one instance show on another");

  // Made only now, after the first instance's values have changed, so that it would show defaults
  // kept in shared storage and overwritten there.
  void* third = requireInstance(context, viewportOf(*frame));
  expectValues(context, third, "a new instance", defaults, "default",
               "another instance's values changed: a new instance does not start at the defaults");
  expectValues(context, first, "the first instance", afterOwnFrame, "read",
               "another instance was made (" + describeCall(FF_INSTANTIATE_GL) + "): another instance changed it");
  // The first instance is not drawn again, so a change in its values after these two frames comes
  // from the others.
  drawFrame(context, second, *frame, "of the second instance");
  drawFrame(context, third, *frame, "of the third instance");
  expectValues(context, first, "the first instance", afterOwnFrame, "read",
               "other instances drew (" + describeCall(FF_PROCESS_OPENGL) + "): another instance changed it");
  deinstantiate(context, third);
  deinstantiate(context, second);
  deinstantiate(context, first);
}

// Sends each value with its upper four bytes filled and expects to read back the lower four alone.
// A plug-in that takes the field as one pointer-sized number would see something else.
void valueHighBits(TestContext& context) {
  requireValueParameters(context);
  PluginSession& plugin = context.plugin();
  auto frame = context.makeFrame(frameSize, frameSize);
  void* instance = requireInstance(context, viewportOf(*frame));
  for (const ParameterDescription& param : plugin.description().parameters) {
    // Where pointers have 4 bytes there is no upper half to fill and the copy below would run past
    // the field, so every parameter is passed over and only the frame is drawn.
    if (!takesFloatValues(param.type) || sizeof(void*) < 8) continue;
    const uint32_t bits = ffglBitsFromFloat(randomNominal(context.random(), param.range));
    // The value lives in the low 32 bits of the 8-byte field; the rest is not the plug-in's to read.
    const uint64_t word = 0xDEADBEEF00000000ull | bits;
    FFSetParameterRecord record{};
    record.parameterNumber = param.index;
    // The whole word is copied because the integer member of the union reaches only 4 bytes. For
    // 0.5 the word is 0xDEADBEEF3F000000; in little-endian order its low half comes first, so the
    // integer member still reads 0x3F000000.
    std::memcpy(&record.newParameterValue, &word, sizeof word);
    context.step(describeCall(FF_SET_PARAMETER) + " of " + parameterLabel(param.index) +
                 " with garbage in the upper half of the value field");
    // Called directly because setParameterBits builds its own record from 32 bits. The answer is
    // not used; the value read back decides.
    plugin.library().callWithPointer(FF_SET_PARAMETER, &record, instance);
    const uint32_t read = plugin.parameterBits(instance, param.index);
    if (read != bits)
      context.fail(parameterLabel(param.index) + " reads back " + describeBits(read) + " after " + describeBits(bits) +
                   " was sent with other bits in the upper half of the value field");
  }
  drawFrame(context, instance, *frame, "after the values");
  deinstantiate(context, instance);
}

}  // namespace

// Adds to whatever the list already holds. Each entry ties the name a test is reported under to
// its function, and the 3 is the level given at the top.
void addParameterTests(std::vector<TestCase>& tests) {
  tests.push_back({"parameters.hostile-values", 3,
                   "boundary, hostile and random values read back exactly; display texts", 120, hostileValuesTest});
  tests.push_back({"parameters.bad-indices", 3, "indices past the last parameter, up to 2^32-1", 60, badIndices});
  tests.push_back({"parameters.instance-independence", 3,
                   "values stay with their instance; new instances start at defaults", 60, instanceIndependence});
  tests.push_back(
      {"parameters.value-high-bits", 3, "only the low 32 bits of the value field are read", 60, valueHighBits});
}

}  // namespace validator
