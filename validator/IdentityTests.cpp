// Level 1: what a host reads before it makes an instance. No GL is needed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>

#include "CallSteps.h"
#include "TextChecks.h"
#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLTypes.h"
#include "platform/LoadedLibrary.h"
#include "validator/PluginDescription.h"
#include "validator/TestContext.h"
#include "validator/TestRegistry.h"

namespace validator {

namespace {

// Longest name, description or about text read before it counts as unterminated.
constexpr size_t textLimit = 4096;

// Drops its line. Being a plain function, it stays valid for as long as the plug-in keeps the
// pointer.
void FFGL_CALL ignoreLogLine(char*) {}

// A closed list: a type missing from it is reported as unknown by checkParameterDeclaration.
// FF_FAIL matches no case either, so a refused type query is reported the same way.
bool isKnownParameterType(uint32_t type) {
  switch (type) {
    case FF_TYPE_BOOLEAN:
    case FF_TYPE_EVENT:
    case FF_TYPE_RED:
    case FF_TYPE_GREEN:
    case FF_TYPE_BLUE:
    case FF_TYPE_XPOS:
    case FF_TYPE_YPOS:
    case FF_TYPE_STANDARD:
    case FF_TYPE_OPTION:
    case FF_TYPE_BUFFER:
    case FF_TYPE_INTEGER:
    case FF_TYPE_FILE:
    case FF_TYPE_TEXT:
    case FF_TYPE_HUE:
    case FF_TYPE_SATURATION:
    case FF_TYPE_BRIGHTNESS:
    case FF_TYPE_ALPHA:
      return true;
    default:
      return false;
  }
}

std::string parameterLabel(uint32_t index) { return "parameter " + std::to_string(index); }

// Tests the order a host may use: log sink first, then the first plugMain call. A plug-in without
// the export skips the test and does not fail it; the code after the skip counts on it not
// returning, as it calls through the pointer.
void entryPoints(TestContext& context) {
  PluginSession& plugin = context.plugin();
  FFSetLogCallbackFunction setLogCallback = plugin.library().logCallbackSetter();
  if (setLogCallback == nullptr)
    context.skip("the plug-in exports no SetLogCallback (hosts that hand over a log sink will not see its log)");
  // Hosts may hand over their log sink before anything else.
  context.step("SetLogCallback before any plugMain call");
  // If the plug-in cannot take the sink this early, the crash falls under the step just named. The
  // information query that follows shows that it still answers afterwards.
  setLogCallback(ignoreLogLine);
  context.step("plugMain(0, get info) after SetLogCallback");
  context.require(!host::isFailedPointer(plugin.library().call(FF_GET_INFO, 0)),
                  "after SetLogCallback, plugMain(0, get info) answers no information record");
}

// Copies the record once, judges the copy field by field, then asks again and compares. Only a
// missing record ends the test early; the other faults are recorded one after another, so one run
// shows them all.
void infoRecord(TestContext& context) {
  PluginSession& plugin = context.plugin();
  context.step("plugMain(0, get info)");
  const FFMixed answer = plugin.library().call(FF_GET_INFO, 0);
  context.require(!host::isFailedPointer(answer), "plugMain(0, get info) answers no information record");
  // A copy is needed because the plug-in may answer the second query with the same address.
  // Comparing through the pointer alone would then compare the record with itself.
  FFPluginInfoRecord info{};
  std::memcpy(&info, answer.PointerValue, sizeof info);  // all 32 bytes must be readable

  if (info.apiMajorVersion != 2)
    context.fail("the information record gives FFGL API version " + std::to_string(info.apiMajorVersion) + "." +
                 std::to_string(info.apiMinorVersion) + "; an FFGL 2 plug-in gives major version 2");
  // The type is unsigned, so this one comparison leaves exactly 0, 1 and 2.
  if (info.pluginType > FF_MIXER)
    context.fail("the plug-in type is " + std::to_string(info.pluginType) +
                 "; it must be 0 (effect), 1 (source) or 2 (mixer)");

  // The ID fills its field with no terminator, so the length is given outright. A zero byte inside
  // stays in the string and is caught by the check below.
  const std::string uniqueId(info.uniqueId, sizeof info.uniqueId);
  for (unsigned char c : uniqueId)
    if (c < 0x20 || c > 0x7E) {
      // One failure for the whole ID is enough; the message quotes all of it.
      context.fail("the unique ID " + quoted(uniqueId) + " has a byte that is not a printable character");
      break;
    }

  // A name may fill its field with no terminator, so the read is bounded by the field's size.
  const std::string name(info.name, strnlen(info.name, sizeof info.name));
  if (name.empty() || name.find_first_not_of(' ') == std::string::npos) context.fail("the plug-in name is empty");
  if (!isShowable(name)) context.fail("the plug-in name " + quoted(name) + " has unprintable characters");
  // Starts at the first byte after the name. For "Blur" followed by a zero and an "x", index 4
  // passes and index 5 fails. A name that fills the field leaves nothing to look at.
  for (size_t i = name.size(); i < sizeof info.name; ++i)
    if (info.name[i] != '\0') {
      context.fail("the plug-in name field has bytes after its terminator (must be zero padding)");
      break;
    }
  context.note("identity: " + quoted(name) + ", ID " + quoted(uniqueId) + ", FFGL " +
               std::to_string(info.apiMajorVersion) + "." + std::to_string(info.apiMinorVersion) + ", type " +
               std::to_string(info.pluginType));

  // A host may ask at any time, so the answer must not change between calls. The comparison is
  // byte by byte and covers the name's padding too.
  const FFMixed again = plugin.library().call(FF_GET_INFO, 0);
  if (host::isFailedPointer(again))
    context.fail("a second plugMain(0, get info) answers no information record, the first one did");
  else if (std::memcmp(again.PointerValue, &info, sizeof info) != 0)
    context.fail("a second plugMain(0, get info) answers a different information record, " +
                 firstDifference(&info, again.PointerValue, sizeof info));
}

void extendedInfo(TestContext& context) {
  PluginSession& plugin = context.plugin();
  context.step("plugMain(13, get extended info)");
  const FFMixed answer = plugin.library().call(FF_GET_EXTENDED_INFO, 0);
  // The extended record is optional, so its absence is noted and the test passes.
  if (host::isFailedPointer(answer)) {
    context.note("the plug-in gives no extended information record");
    return;
  }
  FFExtendedInfoRecord info{};
  std::memcpy(&info, answer.PointerValue, sizeof info);
  const struct {
    const char* field;
    const char* text;
  } texts[] = {{"description", info.description}, {"about text", info.about}};
  for (const auto& entry : texts) {
    // Either text may be null, which means the plug-in has none.
    if (entry.text == nullptr) continue;
    // The step comes before the read because following a bad pointer or an unterminated text can
    // crash, and the step then says which text it was.
    context.step(std::string("reading the extended record's ") + entry.field);
    const auto text = terminatedText(entry.text, textLimit);
    if (!text)
      context.fail(std::string("the ") + entry.field + " is not terminated within " + std::to_string(textLimit) +
                   " bytes");
    else if (!isShowable(*text))
      context.fail(std::string("the ") + entry.field + " " + quoted(*text) + " has control characters");
  }
  // Only the pairing of size and pointer is checked; the block itself is not read. A size of 0
  // passes with or without a pointer.
  if (info.extendedDataSize > 0 && info.extendedDataBlock == nullptr)
    context.fail("the extended record gives " + std::to_string(info.extendedDataSize) +
                 " bytes of extended data but no data block");
  context.note("plug-in version " + std::to_string(info.pluginMajorVersion) + "." +
               std::to_string(info.pluginMinorVersion));
}

// Asks the yes-or-no capabilities first, then the input counts and how they fit the plug-in's
// type, and last codes that have no meaning. Each query is a step of its own, so a crash names the
// code asked for.
void capabilities(TestContext& context) {
  PluginSession& plugin = context.plugin();
  auto capability = [&](uint32_t code) {
    context.step("plugMain(10, get plug-in capability) for capability " + std::to_string(code));
    return plugin.library().call(FF_GET_PLUGIN_CAPS, code).UIntValue;
  };
  for (uint32_t code : {FF_CAP_SET_TIME, FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION}) {
    const uint32_t answer = capability(code);
    if (answer != FF_SUPPORTED && answer != FF_UNSUPPORTED)
      context.fail("capability " + std::to_string(code) + " answers " + std::to_string(answer) +
                   "; a yes-or-no capability answers 0 or 1");
  }
  const uint32_t minInputs = capability(FF_CAP_MINIMUM_INPUT_FRAMES);
  const uint32_t maxInputs = capability(FF_CAP_MAXIMUM_INPUT_FRAMES);
  // FF_FAIL arrives through the same unsigned field as a count, so it has to be ruled out before
  // the numbers are compared.
  context.require(minInputs != FF_FAIL && maxInputs != FF_FAIL,
                  "the minimum or maximum number of input textures (capabilities 10, 11) answers FF_FAIL");
  if (minInputs > maxInputs)
    context.fail("the minimum number of input textures (" + std::to_string(minInputs) + ") is above the maximum (" +
                 std::to_string(maxInputs) + ")");

  const uint32_t type = plugin.description().pluginType;
  // The type fixes one bound only. A source may accept inputs but must not need them; an effect or
  // mixer may need fewer than it accepts. A mixer with 1 to 2 inputs passes, one with 0 to 1
  // fails.
  if (type == FF_SOURCE && minInputs != 0)
    context.fail("a source needs no input, but the minimum number of input textures is " + std::to_string(minInputs));
  if (type == FF_EFFECT && maxInputs < 1)
    context.fail("an effect takes an input, but the maximum number of input textures is " + std::to_string(maxInputs));
  if (type == FF_MIXER && maxInputs < 2)
    context.fail("a mixer takes two inputs, but the maximum number of input textures is " + std::to_string(maxInputs));

  // Codes the interface does not define: no answer but "no" or "not served".
  std::vector<uint32_t> unknown = {1000, 65535, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF};
  // Adds four codes between 1000 and 1000999 from the context's generator, so a plug-in that
  // handles just the fixed ones is still tried on others.
  for (int i = 0; i < 4; ++i) unknown.push_back(1000 + static_cast<uint32_t>(context.random()() % 1000000));
  for (uint32_t code : unknown) {
    const uint32_t answer = capability(code);
    // A refusal is accepted as well as a plain "no"; only an answer that could be taken for
    // support or a count fails.
    if (answer != FF_UNSUPPORTED && answer != FF_FAIL)
      context.fail("unknown capability " + std::to_string(code) + " answers " + std::to_string(answer) +
                   "; an unknown capability answers 0 (unsupported)");
  }
}

// Checks one parameter's type, name, range and default, in that order. `names` is shared across
// the calls for all parameters and is how repeated names are found. Most faults are recorded and
// the checks go on; it returns early only where what follows would have no meaning.
void checkParameterDeclaration(TestContext& context, PluginSession& plugin, uint32_t index,
                               std::set<std::string>& names) {
  const std::string label = parameterLabel(index);
  context.step("global queries of " + label);
  const uint32_t type = plugin.library().call(FF_GET_PARAMETER_TYPE, index).UIntValue;
  // An unknown type does not stop the checks, since name and range can still be judged without it.
  if (!isKnownParameterType(type)) context.fail(label + " has the unknown type " + std::to_string(type));

  const FFMixed nameAnswer = plugin.library().call(FF_GET_PARAMETER_NAME, index);
  if (host::isFailedPointer(nameAnswer)) {
    context.fail(label + " has no name (plugMain(5) answers null)");
  } else {
    // The read is bounded, so a name that never ends costs at most the limit and comes back
    // empty-handed.
    const auto name = terminatedText(static_cast<const char*>(nameAnswer.PointerValue), textLimit);
    if (!name) {
      context.fail(label + "'s name is not terminated within " + std::to_string(textLimit) + " bytes");
    } else {
      if (name->empty()) context.fail(label + " has an empty name");
      if (!isShowable(*name)) context.fail(label + "'s name " + quoted(*name) + " has control characters");
      // Long names are noted, not failed: 16 characters pass silently, 17 draw the note.
      if (name->size() > 16)
        context.note(label + "'s name " + quoted(*name) + " is longer than 16 characters; some hosts cut it");
      // insert reports false when the name is already there. Repeats are allowed, so this is a
      // note; an empty name goes in too, and a second one is noted as a repeat.
      if (!names.insert(*name).second)
        context.note(label + "'s name " + quoted(*name) + " is used by an earlier parameter too");
    }
  }

  // The record carries the index in and the range out. If the call is refused, the range stays
  // zero and hasRange keeps it from being used.
  FFGetRangeRecord rangeRecord{};
  rangeRecord.parameterNumber = index;
  const bool hasRange = plugin.library().callWithPointer(FF_GET_RANGE, &rangeRecord).UIntValue == FF_SUCCESS;
  const FFRange range = rangeRecord.range;
  if (!hasRange) {
    // Finiteness is tested first because comparisons with a NaN are false and would let it
    // through. Equal ends are accepted; only a reversed range fails.
    context.fail(label + " gives no range (plugMain(41) answers FF_FAIL)");
  } else if (!std::isfinite(range.min) || !std::isfinite(range.max) || range.min > range.max) {
    context.fail(label + " has the range " + std::to_string(range.min) + " to " + std::to_string(range.max) +
                 "; a range has finite ends, the lower first");
  }

  // For types that take no number, the answer to code 6 cannot be read as a float, so the checks
  // end here.
  if (!takesFloatValues(type)) return;
  const uint32_t defaultBits = plugin.library().call(FF_GET_PARAMETER_DEFAULT, index).UIntValue;
  // Compared as bits, before conversion: read as a float, FF_FAIL would be a NaN and be reported
  // as a bad number instead of a missing default.
  if (defaultBits == FF_FAIL) {
    context.fail(label + " has no default (plugMain(6) answers FF_FAIL)");
    return;
  }
  const float value = ffglFloatFromBits(defaultBits);
  if (type == FF_TYPE_OPTION) {
    // FFGL: an option's default is one of its elements' values (codes 31, 36);
    // the SDK gives options no range of their own, so code 41's is not theirs.
    const ParameterDescription& param = plugin.description().parameters[index];
    // Without the element values there is nothing to compare with, so that case is noted only.
    // Otherwise the match is exact: with elements 0, 1 and 2, a default of 1 passes and 1.5 fails.
    if (param.elementValues.empty())
      context.note(label + " is an option whose elements' values (plugMain(36)) cannot be read");
    else if (std::find(param.elementValues.begin(), param.elementValues.end(), value) == param.elementValues.end())
      context.fail(label + " is an option whose default " + std::to_string(value) +
                   " is none of its elements' values");
    // Leaves before the range check, which does not apply to options.
    return;
  }
  // Must come before the range check: a NaN is neither below the minimum nor above the maximum and
  // would pass it.
  if (!std::isfinite(value)) {
    context.fail(label + "'s default is not a finite number");
  } else if (hasRange && (value < range.min || value > range.max)) {
    context.fail(label + "'s default " + std::to_string(value) + " lies outside its range " +
                 std::to_string(range.min) + " to " + std::to_string(range.max));
  }
  // Stands apart from the checks above, so a boolean can collect two failures: with the range 0 to
  // 1, a default of 2 is outside the range and is no boolean either. A default of 0.5 fails only
  // here.
  if (type == FF_TYPE_BOOLEAN && value != 0.0f && value != 1.0f)
    context.fail(label + " is a boolean with the default " + std::to_string(value) +
                 "; a boolean's default is 0 or 1");
}

// Checks each declared parameter, then two indices past the end. The count is asked of the library
// directly, and both requirements on it come before the loop that depends on it.
void parameterDeclarations(TestContext& context) {
  PluginSession& plugin = context.plugin();
  context.step("plugMain(4, get number of parameters)");
  const uint32_t count = plugin.library().call(FF_GET_NUM_PARAMETERS, 0).UIntValue;
  context.require(count != FF_FAIL, "plugMain(4, get number of parameters) answers FF_FAIL");
  // Bounds the loop below, since a garbage count could otherwise mean billions of queries.
  context.require(count <= 4096, "the plug-in says it has " + std::to_string(count) + " parameters");
  std::set<std::string> names;
  for (uint32_t index = 0; index < count; ++index) checkParameterDeclaration(context, plugin, index, names);

  // FFGL asks for a refusal of a bad index from codes 5, 6 and 15 only.
  // Plug-ins built on the public SDK answer code 41 with success and 0..1 for
  // any index: worth a note, once, not a failure.
  bool rangeOfBadIndexNoted = false;
  // With 3 parameters these are 3 and 4. The first catches a comparison that is off by one; with
  // no parameters, 0 and 1 are asked.
  for (uint32_t index : {count, count + 1}) {
    const std::string label = parameterLabel(index) + ", past the last one,";
    context.step("global queries of " + parameterLabel(index) + ", past the last one");
    if (!host::isFailedPointer(plugin.library().call(FF_GET_PARAMETER_NAME, index)))
      context.fail(label + " has a name; the answer must be null");
    if (plugin.library().call(FF_GET_PARAMETER_DEFAULT, index).UIntValue != FF_FAIL)
      context.fail(label + " has a default; the answer must be FF_FAIL");
    if (plugin.library().call(FF_GET_PARAMETER_TYPE, index).UIntValue != FF_FAIL)
      context.fail(label + " has a type; the answer must be FF_FAIL");
    FFGetRangeRecord range{};
    range.parameterNumber = index;
    // The query stands before the flag in the condition, so both indices are really asked even
    // when the note has already been made.
    if (plugin.library().callWithPointer(FF_GET_RANGE, &range).UIntValue != FF_FAIL && !rangeOfBadIndexNoted) {
      context.note("plugMain(41, get range) answers success for " + parameterLabel(index) +
                   ", past the last one, as plug-ins built on the public SDK do; hosts ask only for the "
                   "parameters that exist");
      rangeOfBadIndexNoted = true;
    }
  }
  context.note(std::to_string(count) + " parameters");
}

// Queries a plug-in need not serve: here FF_FAIL or a null text is a valid answer, and only a
// served answer that contradicts the parameter's type or cannot be read as text fails.
void optionalQueries(TestContext& context) {
  PluginSession& plugin = context.plugin();
  const PluginDescription& description = plugin.description();
  for (const ParameterDescription& param : description.parameters) {
    const std::string label = parameterLabel(param.index);
    context.step("plugMain(31, 32) for " + label);
    const uint32_t elements = plugin.library().call(FF_GET_NUM_PARAMETER_ELEMENTS, param.index).UIntValue;
    // A plain value has no elements list; plug-ins built on the public SDK answer 1 for it.
    if (param.type != FF_TYPE_OPTION && param.type != FF_TYPE_BUFFER && elements > 1 && elements != FF_FAIL)
      context.fail(label + " is a plain value but says it has " + std::to_string(elements) +
                   " elements (0 or 1 is expected)");
    // Judged first for its value alone, then against the type. The second check goes one way:
    // usage 1 demands a buffer, but a buffer with another usage is not reported.
    const uint32_t usage = plugin.library().call(FF_GET_PARAMETER_USAGE, param.index).UIntValue;
    if (usage != 0 && usage != 1 && usage != FF_FAIL)
      context.fail(label + " has the unknown usage " + std::to_string(usage));
    if (usage == 1 && param.type != FF_TYPE_BUFFER)
      context.fail(label + " says it is an FFT buffer but its type is " + std::to_string(param.type));
  }
  context.step("plugMain(33, short name)");
  const FFMixed shortName = plugin.library().call(FF_GET_PLUGIN_SHORT_NAME, 0);
  // No short name is fine; one that is given must end within the limit and be showable.
  if (!host::isFailedPointer(shortName)) {
    const auto text = terminatedText(static_cast<const char*>(shortName.PointerValue), textLimit);
    if (!text)
      context.fail("the short name is not terminated within " + std::to_string(textLimit) + " bytes");
    else if (!isShowable(*text))
      context.fail("the short name " + quoted(*text) + " has control characters");
  }
}

// Opens the library by path and not through the context's session, as a session holding it open
// would leave no cold load to time. The lambda runs one whole load, query and unload, and the two
// results are compared at the end.
void loadTimes(TestContext& context) {
  auto load = [&](const char* which, Figure figure) {
    context.step(std::string(which) + " load of " + context.settings().pluginPath);
    // The span covers the load and the first information query, so work the plug-in puts off until
    // its first call is counted too.
    const auto start = std::chrono::steady_clock::now();
    auto loaded = host::PluginLibrary::load(context.settings().pluginPath);
    const FFMixed info = loaded ? (*loaded)->call(FF_GET_INFO, 0u) : FFMixed{FF_FAIL};
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!loaded) context.abort(loaded.message());
    // Owned by this call of the lambda, so the library is closed when the lambda returns. The cold
    // load has to be closed this way before the warm one starts.
    const std::unique_ptr<host::PluginLibrary> library = std::move(*loaded);
    context.figures().add(figure, seconds);
    context.require(!host::isFailedPointer(info),
                    std::string("after a ") + which + " load, plugMain(0, get info) answers no information record");
    // The answer points into the library's memory, which may be gone after the unload, so the
    // bytes are copied out while it is open.
    FFPluginInfoRecord record{};
    std::memcpy(&record, info.PointerValue, sizeof record);
    // Queries as a host that never initialises or deinitialises makes them:
    // whatever the plug-in builds for them must go when the library goes
    // (a sanitizer or valgrind run reports it otherwise).
    library->parameterCount();
    library->parameterName(0);
    // Closing happens on return, after this step is set, so a crash in the library's destructors
    // is put down to the unload.
    context.step(std::string("unloading after the ") + which + " load");
    return record;
  };
  // The first load in a fresh process, then a reload after the library was
  // closed: its static initialisation must run again and give the same record.
  const std::string& path = context.settings().pluginPath;
  // Only a note: the load is still made and its time still recorded, but the figure is then not
  // that of a first load.
  if (platform::libraryIsLoaded(path)) context.note("the library was loaded before the cold load: it is no cold load");
  const FFPluginInfoRecord cold = load("cold", Figure::ColdLoadSeconds);
  // A library that stays mapped after its last close (linked to stay, or
  // holding a unique symbol) is not loaded again: its warm load is no reload.
  const bool stayed = platform::libraryIsLoaded(path);
  context.figures().add(Figure::LibraryStayedLoaded, stayed ? 1 : 0);
  if (stayed)
    context.note(
        "the library stayed loaded after it was closed: the warm load found it still mapped, so it is no "
        "reload and the library's static initialisation did not run again");
  const FFPluginInfoRecord warm = load("warm", Figure::WarmLoadSeconds);
  // Both records are copies, so they can be compared byte by byte although the library has been
  // closed twice.
  if (std::memcmp(&cold, &warm, sizeof cold) != 0)
    context.fail("after the library is closed and opened again, its information record differs " +
                 firstDifference(&cold, &warm, sizeof cold));
}

}  // namespace

// Registers the tests and calls nothing in the plug-in; each body runs later with its own context.
// The initialisers name their fields, which must stay in the order TestCase declares them.
void addIdentityTests(std::vector<TestCase>& tests) {
  tests.push_back({.name = "identity.entry-points",
                   .level = 1,
                   .summary = "plugMain and SetLogCallback exported and callable first",
                   .rule = "FFGL: plugMain and SetLogCallback exported; a host may hand over its log sink first",
                   .timeLimitSeconds = 30,
                   .body = entryPoints});
  tests.push_back({.name = "identity.info-record",
                   .level = 1,
                   .summary = "the information record: versions, ID, name, type",
                   .rule = "FFGL: code 0's 32-byte record, API major version 2, type 0, 1 or 2",
                   .timeLimitSeconds = 30,
                   .body = infoRecord});
  tests.push_back({.name = "identity.extended-info",
                   .level = 1,
                   .summary = "the extended record: terminated texts, data block",
                   .rule = "FFGL: code 13's record of texts and a data block of its stated size",
                   .timeLimitSeconds = 30,
                   .body = extendedInfo});
  tests.push_back({.name = "identity.capabilities",
                   .level = 1,
                   .summary = "capability answers fit the plug-in type",
                   .rule = "FFGL: code 10 answers yes or no, and input counts that fit the plug-in type",
                   .timeLimitSeconds = 30,
                   .body = capabilities});
  // The bad-index part of the rule leaves out code 41 on purpose: success from it past the last
  // parameter gives a note, not a failure.
  tests.push_back({.name = "identity.parameters",
                   .level = 1,
                   .summary = "count, names, types, defaults inside ranges, ranges",
                   .rule = "FFGL: codes 4, 5, 6, 15, 41 for every parameter, null or FF_FAIL for a bad index from 5, "
                           "6, 15; an option's default among its elements' values (SDK: code 41 answers 0..1 for any "
                           "index, options have no range)",
                   .timeLimitSeconds = 30,
                   .body = parameterDeclarations});
  tests.push_back({.name = "identity.optional-queries",
                   .level = 1,
                   .summary = "elements, usage and short name answer sanely",
                   .rule = "FFGL: code 31 lists elements only for options and buffers (SDK: 1 for a plain value), "
                           "code 32's usage 0 or 1, code 33 a terminated text",
                   .timeLimitSeconds = 30,
                   .body = optionalQueries});
  // The two timings go into the context's figures and are not judged here; the test fails on a
  // missing or changed record.
  tests.push_back({.name = "identity.load-times",
                   .level = 1,
                   .summary = "a cold and a warm load, timed; reload gives the same record",
                   .rule = "FFGL: a host loads, unloads and loads the library again and reads code 0 each time",
                   .timeLimitSeconds = 30,
                   .body = loadTimes});
}

}  // namespace validator
