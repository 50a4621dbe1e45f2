// The FFGL 2.1 and 2.2 queries, each where the plug-in serves it: the
// thumbnail (42), file-parameter extensions (43, 44), visibility (45),
// parameter events (46), option elements and their separators (31, 35-37,
// 47, 48), dynamic display names (51). What a host relies on is checked (the
// bytes it hands over stay within their bounds, an index it is given names a
// parameter or element that exists, a text it reads is terminated); the rest
// is noted.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FunctionCodes.h"
#include "HostCalls.h"
#include "TextChecks.h"
#include "ffgl/FFGLFloatBits.h"
#include "validator/ParameterModel.h"
#include "validator/TestContext.h"
#include "validator/TestRegistry.h"

namespace validator {

namespace {

// Not zero, so that a terminator written one byte too far changes a guard byte and shows up.
constexpr uint8_t guardByte = 0xA5;
// An overrun of up to 64 bytes lands in memory the buffer itself owns, where it can be noticed,
// instead of in a neighbouring allocation.
constexpr size_t guardSize = 64;
// Longest element name or extension read before it counts as unterminated.
constexpr size_t textLimit = 4096;
// Longest text parameter's display read before it counts as unterminated.
constexpr size_t parameterTextLimit = 65536;
// The largest thumbnail a host would make room for.
constexpr uint32_t largestThumbnailSide = 4096;

std::string parameterLabel(uint32_t index) { return "parameter " + std::to_string(index); }

// A host's buffer of `size` bytes with guard bytes after it.
class GuardedBuffer {
 public:
  // The whole vector starts as guard bytes and the first `size` of them are then overwritten with
  // `fill`. For a size of 4, bytes 0 to 3 hold the fill and bytes 4 to 67 stay guards.
  explicit GuardedBuffer(size_t size, uint8_t fill = 0) : size(size), bytes(size + guardSize, guardByte) {
    std::fill(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size), fill);
  }
  // The vector is never resized, so the pointer put into a record stays good as long as the buffer
  // lives.
  uint8_t* data() { return bytes.data(); }
  // Whether every guard byte is as it was.
  bool guardKept() const {
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(size), bytes.end(),
                       [](uint8_t byte) { return byte == guardByte; });
  }

 private:
  size_t size;
  std::vector<uint8_t> bytes;
};

// The pointers lead into the session's cached description, so they stay valid after this returns.
// An empty result means the plug-in has no parameter of that kind, which the tests turn into a
// skip.
std::vector<const ParameterDescription*> parametersOfKind(TestContext& context, ValueKind kind) {
  std::vector<const ParameterDescription*> found;
  for (const ParameterDescription& param : context.plugin().description().parameters)
    if (valueKindOf(param.type) == kind) found.push_back(&param);
  return found;
}

void thumbnail(TestContext& context) {
  PluginSession& plugin = context.plugin();
  // FFGL: a host first asks with a null pixel buffer to learn the size.
  FFThumbnailRecord record{0, 0, nullptr};
  // The same record serves both calls: this one leaves the size in it, and the second adds only
  // the buffer's address.
  context.step(describeCall(FF_GET_THUMBNAIL) + " with a null pixel buffer, for the size");
  if (plugin.library().callWithPointer(FF_GET_THUMBNAIL, &record).UIntValue != FF_SUCCESS)
    context.skip("the plug-in gives no thumbnail (plugMain(42) answers FF_FAIL)");
  // Copied out because the second call may write the record again. The buffer is made from these
  // values, and the check at the end compares them with what the record says then.
  const uint32_t width = record.width;
  const uint32_t height = record.height;
  // This must hold before the buffer is made, as the plug-in's numbers decide how much is
  // allocated. At the limit, 4096 x 4096 x 4 comes to 67108864 bytes.
  context.require(width > 0 && height > 0 && width <= largestThumbnailSide && height <= largestThumbnailSide,
                  "the thumbnail's size is " + std::to_string(width) + "x" + std::to_string(height) +
                      "; a host makes room for a picture of 1 to " + std::to_string(largestThumbnailSide) +
                      " pixels a side");
  // Then with room for width x height RGBA pixels, which the plug-in fills and stays within.
  GuardedBuffer pixels(size_t{width} * height * 4, guardByte);
  record.rgbaPixelBuffer = pixels.data();
  context.step(describeCall(FF_GET_THUMBNAIL) + " with a buffer of " + std::to_string(width) + "x" +
               std::to_string(height) + " RGBA pixels");
  const uint32_t answer = plugin.library().callWithPointer(FF_GET_THUMBNAIL, &record).UIntValue;
  // A failure here is recorded and the guard is still looked at, since a call that answers an
  // error may have written pixels first.
  if (answer != FF_SUCCESS)
    context.fail(describeCall(FF_GET_THUMBNAIL) + " gives the size but answers " + std::to_string(answer) +
                 " when handed the buffer for it");
  if (!pixels.guardKept())
    context.fail("the thumbnail's pixels overrun the host's buffer of " + std::to_string(width) + "x" +
                 std::to_string(height) + "x4 bytes");
  if (record.width != width || record.height != height)
    context.note("the thumbnail's record says " + std::to_string(record.width) + "x" + std::to_string(record.height) +
                 " after the pixels, " + std::to_string(width) + "x" + std::to_string(height) + " before");
  context.note("a thumbnail of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
}

// Codes 50 and 51 through the get-string record, as FFGL has a host make it:
// `maxToWrite` characters, a buffer one longer, zeroed; the plug-in need not
// write a terminator. Counts the parameters it serves.
int checkStrings(TestContext& context, uint32_t code, void* instance, const std::string& what) {
  PluginSession& plugin = context.plugin();
  // Goes up once for each length answered, so a parameter that serves both adds 2. That is why
  // displayNames halves the totals before printing them.
  int served = 0;
  for (const ParameterDescription& param : plugin.description().parameters) {
    // The long limit leaves room for ordinary names, and the short one makes the plug-in cut them:
    // "Opacity" may fill 3 characters with "Opa", but must leave the fourth byte zero.
    for (uint32_t maxToWrite : {63u, 3u}) {
      // A fresh buffer for each call, so that nothing left from the longer read can pass for the
      // answer to the shorter one.
      GuardedBuffer text(size_t{maxToWrite} + 1, 0);
      FFGetStringRecord record{};
      record.parameterNumber = param.index;
      record.buffer.address = reinterpret_cast<char*>(text.data());
      record.buffer.maxToWrite = maxToWrite;
      context.step(describeCall(code) + " for " + parameterLabel(param.index) + " with maxToWrite " +
                   std::to_string(maxToWrite));
      // Not serving the code is no failure. Each parameter and length is asked on its own, so one
      // refusal does not end the search.
      if (plugin.library().callWithPointer(code, &record, instance).UIntValue != FF_SUCCESS) continue;
      ++served;
      // FFGL: at most maxToWrite characters; the byte after them is the host's terminator.
      const auto* bytes = reinterpret_cast<const char*>(text.data());
      // Two overruns are told apart from a good answer here: a byte changed in the guard, and a
      // character put where the terminator belongs. Only when both are ruled out is the text read
      // as a string, because the zero at bytes[maxToWrite] is what guarantees that reading stops.
      if (!text.guardKept() || bytes[maxToWrite] != '\0')
        context.fail("the " + what + " of " + parameterLabel(param.index) + " is written past the " +
                     std::to_string(maxToWrite) + " characters maxToWrite allows (the host's buffer of " +
                     std::to_string(maxToWrite + 1) + " bytes holds its terminator)");
      else if (!isShowable(bytes))
        context.fail("the " + what + " " + quoted(bytes) + " of " + parameterLabel(param.index) +
                     " has control characters");
    }
  }
  return served;
}

void displayNames(TestContext& context) {
  // FFGL: code 50 is a global call, code 51 an instance call (SDK: FF_FAIL without one).
  const int groups = checkStrings(context, FF_GET_PARAMETER_GROUP, nullptr, "parameter group");
  auto frame = context.makeFrame(8, 8);
  void* instance = requireInstance(context, viewportOf(*frame));
  const int names = checkStrings(context, FF_GET_PARAMETER_DISPLAY_NAME, instance, "display name");
  // Released before the skip below, which ends the test, so the instance is given back on that
  // path as well.
  deinstantiate(context, instance);
  if (groups + names == 0)
    context.skip(
        "the plug-in gives no parameter group or dynamic display name (plugMain(50) and (51) answer "
        "FF_FAIL)");
  // Five parameters answering at both lengths give a total of 10, printed as 5.
  context.note(std::to_string(groups / 2) + " parameter groups (50) and " + std::to_string(names / 2) +
               " dynamic display names (51) read");
}

// Asks each parameter without an instance, so the answers describe the state before anything has
// been made or set. One parameter that answers is enough to keep the test from being skipped.
void visibility(TestContext& context) {
  PluginSession& plugin = context.plugin();
  int served = 0;
  int hidden = 0;
  for (const ParameterDescription& param : plugin.description().parameters) {
    context.step(describeCall(FF_GET_PARAMETER_VISIBILITY) + " for " + parameterLabel(param.index));
    const uint32_t answer = plugin.library().call(FF_GET_PARAMETER_VISIBILITY, param.index).UIntValue;
    // Must come before the yes-or-no check, or a parameter whose visibility is not served would be
    // reported as a wrong answer.
    if (answer == FF_FAIL) continue;
    ++served;
    // Only an exact FF_FALSE counts as hidden. An answer of 7 adds to `served`, not to `hidden`,
    // and then fails below.
    hidden += answer == FF_FALSE ? 1 : 0;
    // FFGL: visible or not, a yes-or-no answer as capabilities give.
    if (answer != FF_TRUE && answer != FF_FALSE)
      context.fail(parameterLabel(param.index) + "'s visibility is " + std::to_string(answer) +
                   "; a yes-or-no answer is 0 or 1");
  }
  if (served == 0) context.skip("the plug-in gives no visibility (plugMain(45) answers FF_FAIL)");
  context.note(std::to_string(hidden) + " of " + std::to_string(served) + " parameters hidden at start");
}

// Comes back empty in two cases the caller does not tell apart: the plug-in answered no pointer,
// or no terminator was found within textLimit. The text is returned as a string of its own, so it
// does not depend on how long the plug-in keeps its memory.
std::optional<std::string> elementName(TestContext& context, uint32_t parameter, uint32_t element) {
  FFElementRecord record{parameter, element};
  const FFMixed answer = context.plugin().library().callWithPointer(FF_GET_PARAMETER_ELEMENT_NAME, &record);
  if (host::isFailedPointer(answer)) return std::nullopt;
  return terminatedText(static_cast<const char*>(answer.PointerValue), textLimit);
}

// Code 37 where the plug-in serves it: the value set for an element is what
// code 36 answers for it afterwards; the old value is set back. FFGL makes
// 35 and 36 global calls and leaves open whether 37 is one: both are called
// with the live instance's handle, which a global call ignores.
void checkSetElementValue(TestContext& context, void* instance, const ParameterDescription& param,
                          const std::string& label) {
  PluginSession& plugin = context.plugin();
  // Relies on checkOption having ruled out a count of 0, where the subtraction would wrap, and a
  // value list shorter than the count, where the next line would read past its end. With 4
  // elements this picks element 3.
  const uint32_t element = param.elementCount - 1;
  const float old = param.elementValues[element];
  // A quarter is exact in binary, so a value such as 2 becomes exactly 2.25 and can be compared
  // bit for bit.
  const float changed = old + 0.25f;
  FFSetElementValueRecord record{param.index, element, ffglMixedFromUInt(ffglBitsFromFloat(changed))};
  context.step(describeCall(FF_SET_PARAMETER_ELEMENT_VALUE) + " of " + label + "'s element " +
               std::to_string(element) + " to " + describeBits(ffglBitsFromFloat(changed)));
  if (plugin.library().callWithPointer(FF_SET_PARAMETER_ELEMENT_VALUE, &record, instance).UIntValue != FF_SUCCESS) {
    // Refusing is allowed, so it is noted, and there is nothing to set back.
    context.note(label + " takes no element value (plugMain(37) answers FF_FAIL)");
    return;
  }
  FFElementRecord which{param.index, element};
  context.step(describeCall(FF_GET_PARAMETER_ELEMENT_VALUE) + " of " + label + "'s element " +
               std::to_string(element) + " after plugMain(37)");
  const uint32_t read = plugin.library().callWithPointer(FF_GET_PARAMETER_ELEMENT_VALUE, &which, instance).UIntValue;
  // Bits are compared, not floats, so the value has to come back unchanged and not merely close.
  // FF_FAIL goes through the same test and is named in the message.
  if (read != ffglBitsFromFloat(changed))
    context.fail(label + "'s element " + std::to_string(element) + " reads back " +
                 (read == FF_FAIL ? std::string("FF_FAIL") : describeBits(read)) + " through plugMain(36) after " +
                 describeCall(FF_SET_PARAMETER_ELEMENT_VALUE) + " set it to " +
                 describeBits(ffglBitsFromFloat(changed)));
  // The record still names the parameter and the element, so only the value has to change.
  record.newValue = ffglMixedFromUInt(ffglBitsFromFloat(old));
  context.step(describeCall(FF_SET_PARAMETER_ELEMENT_VALUE) + " of " + label + "'s element " +
               std::to_string(element) + " back to " + describeBits(ffglBitsFromFloat(old)));
  // The value lists in the description are a cached copy that later checks compare with. Leaving
  // the changed value in place would make the plug-in and that copy disagree.
  plugin.library().callWithPointer(FF_SET_PARAMETER_ELEMENT_VALUE, &record, instance);
}

// Runs from reading to changing: the element list is checked first, then each value is set and
// read back, then one element's value is altered, and last the separators are asked for. The early
// returns keep the later steps from indexing a list that is empty or incomplete.
void checkOption(TestContext& context, void* instance, const ParameterDescription& param) {
  PluginSession& plugin = context.plugin();
  const std::string label = parameterLabel(param.index) + " (an option)";
  // FFGL: an option lists its elements (code 31) and their values (code 36).
  if (param.elementCount == FF_FAIL || param.elementCount == 0) {
    context.fail(label + " lists no elements (plugMain(31) answers " + std::to_string(param.elementCount) + ")");
    return;
  }
  // From here on every index below elementCount is valid in elementValues. As description() reads
  // at most 4096 values, the loops below are bounded too.
  if (param.elementValues.size() != param.elementCount) {
    context.fail(label + " lists " + std::to_string(param.elementCount) +
                 " elements, but plugMain(36) answers no value for one of them");
    return;
  }
  for (uint32_t element = 0; element < param.elementCount; ++element) {
    context.step(describeCall(FF_GET_PARAMETER_ELEMENT_NAME) + " for element " + std::to_string(element) + " of " +
                 label);
    // A missing name is only noted, while a name that can be read but holds control characters is
    // a failure.
    const auto name = elementName(context, param.index, element);
    if (!name)
      context.note(label + "'s element " + std::to_string(element) + " has no name a host can read");
    else if (!isShowable(*name))
      context.fail(label + "'s element " + std::to_string(element) + " has the name " + quoted(*name) +
                   " with control characters");
    // A value that is not a number equals nothing, itself included, so the search among the
    // element values further down could never find it.
    if (!std::isfinite(param.elementValues[element]))
      context.fail(label + "'s element " + std::to_string(element) + " has a value that is not a finite number");
  }
  // A host shows the option chosen by finding code 9's value among the elements'.
  for (uint32_t element = 0; element < param.elementCount; ++element) {
    const uint32_t bits = ffglBitsFromFloat(param.elementValues[element]);
    context.step(describeCall(FF_SET_PARAMETER) + " of " + label + " to element " + std::to_string(element) +
                 "'s value");
    // Sent as raw bits, so the plug-in gets exactly the value it listed. After a refusal there is
    // no new value to read back, and the loop goes on to the next element.
    if (plugin.setParameterBits(instance, param.index, bits) != FF_SUCCESS) {
      context.fail(label + " refuses element " + std::to_string(element) + "'s value " + describeBits(bits));
      continue;
    }
    // If the plug-in answers FF_FAIL here, its bits make a float that is not a number. The search
    // below finds no match for that, so the failed read is reported as well.
    const float read = ffglFloatFromBits(plugin.parameterBits(instance, param.index));
    // Any listed value will do, not just the one set. With values 0, 1 and 2, setting 1 and
    // reading 2 passes, while reading 1.5 fails.
    if (std::find(param.elementValues.begin(), param.elementValues.end(), read) == param.elementValues.end())
      context.fail(label + " reads back " + describeBits(ffglBitsFromFloat(read)) + " after element " +
                   std::to_string(element) + "'s value " + describeBits(bits) + ": none of its elements' values");
  }
  // Stays after the loop above, which compares with the listed values and would be misled by an
  // element changed in between.
  checkSetElementValue(context, instance, param, label);
  // Separators (47, 48), where the plug-in gives them: each between elements that exist.
  context.step(describeCall(FF_GET_NUM_ELEMENT_SEPARATORS) + " for " + label);
  const uint32_t separators = plugin.library().call(FF_GET_NUM_ELEMENT_SEPARATORS, param.index).UIntValue;
  // Separators are optional, so neither a missing answer nor a count of 0 is worth a remark.
  if (separators == FF_FAIL || separators == 0) return;
  // Returning here also bounds the loop below, whose length would otherwise be whatever number the
  // plug-in gave.
  if (separators > param.elementCount) {
    context.fail(label + " has " + std::to_string(separators) + " separators but " +
                 std::to_string(param.elementCount) + " elements");
    return;
  }
  for (uint32_t separator = 0; separator < separators; ++separator) {
    FFElementRecord record{param.index, separator};
    context.step(describeCall(FF_GET_SEPARATOR_ELEMENT_INDEX) + " for separator " + std::to_string(separator) +
                 " of " + label);
    // The answer is the element the separator stands before. For an option with 4 elements,
    // answers from 0 to 4 are accepted and 5 fails.
    const uint32_t element = plugin.library().callWithPointer(FF_GET_SEPARATOR_ELEMENT_INDEX, &record).UIntValue;
    if (element == FF_FAIL || element > param.elementCount)
      context.fail(label + "'s separator " + std::to_string(separator) + " stands before element " +
                   (element == FF_FAIL ? std::string("FF_FAIL") : std::to_string(element)) + " of " +
                   std::to_string(param.elementCount));
  }
  context.note(label + ": " + std::to_string(param.elementCount) + " elements, " + std::to_string(separators) +
               " separators");
}

void options(TestContext& context) {
  const auto found = parametersOfKind(context, ValueKind::Option);
  // Skipping comes before the instance is made, so there is nothing to release.
  if (found.empty()) context.skip("the plug-in has no option parameter");
  auto frame = context.makeFrame(8, 8);
  void* instance = requireInstance(context, viewportOf(*frame));
  // All options are tried on one instance and none is put back to its default, so the frame drawn
  // afterwards sees the last value each of them accepted.
  for (const ParameterDescription* param : found) checkOption(context, instance, *param);
  drawFrame(context, instance, *frame, "after the options' values");
  deinstantiate(context, instance);
}

// Code 8 with a text, as hosts send one: a pointer in the record's value.
FFResult setText(PluginSession& plugin, void* instance, uint32_t index, const std::string& text) {
  FFSetParameterRecord record{};
  record.parameterNumber = index;
  // The cast is there only because the field is a pointer to non-const; this side does not change
  // the text.
  record.newParameterValue.PointerValue = const_cast<char*>(text.c_str());
  return plugin.library().callWithPointer(FF_SET_PARAMETER, &record, instance).UIntValue;
}

void checkExtensions(TestContext& context, const ParameterDescription& param) {
  PluginSession& plugin = context.plugin();
  context.step(describeCall(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS) + " for " + parameterLabel(param.index));
  const uint32_t count = plugin.library().call(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, param.index).UIntValue;
  // Both answers are read as a file parameter that takes any file, which is noted and not failed.
  if (count == FF_FAIL || count == 0) {
    context.note(parameterLabel(param.index) + " is a file parameter that names no extensions (any file)");
    return;
  }
  // Bounds the loop, which makes one call for each extension the plug-in claims to have.
  context.require(count <= 4096,
                  parameterLabel(param.index) + " says it has " + std::to_string(count) + " extensions");
  std::string list;
  for (uint32_t extension = 0; extension < count; ++extension) {
    FFElementRecord record{param.index, extension};
    context.step(describeCall(FF_GET_FILE_PARAMETER_EXTENSION) + " for extension " + std::to_string(extension) +
                 " of " + parameterLabel(param.index));
    // The pointer belongs to the plug-in. It is tested for failure before anything is read through
    // it, and the characters are then read up to textLimit at most.
    const FFMixed answer = plugin.library().callWithPointer(FF_GET_FILE_PARAMETER_EXTENSION, &record);
    // FFGL: code 44 answers a pointer to a text, which a host reads to filter its file dialog.
    const auto text = host::isFailedPointer(answer)
                          ? std::nullopt
                          : terminatedText(static_cast<const char*>(answer.PointerValue), textLimit);
    // An empty text fails here, unlike an empty value of a text parameter. The loop then goes on,
    // so one bad extension does not hide the others.
    if (!text || text->empty() || !isShowable(*text)) {
      context.fail(parameterLabel(param.index) + "'s extension " + std::to_string(extension) + " of " +
                   std::to_string(count) + " is " + (text ? quoted(*text) : std::string("no text")) +
                   ", not a terminated, printable text");
      continue;
    }
    list += (extension ? ", " : "") + *text;
  }
  context.note(parameterLabel(param.index) + " takes the extensions " + list);
}

// One instance serves every text and file parameter. For each of them the starting value is
// compared with the default, then each sample text is set, read twice, asked for as display text
// and drawn with.
void textAndFile(TestContext& context) {
  const auto found = parametersOfKind(context, ValueKind::Text);
  if (found.empty()) context.skip("the plug-in has no text or file parameter");
  PluginSession& plugin = context.plugin();
  auto frame = context.makeFrame(8, 8);
  void* instance = requireInstance(context, viewportOf(*frame));
  // These cover a plain text, an empty one, one of 1000 characters that a small fixed buffer would
  // cut, and one with a two-byte UTF-8 letter and both kinds of slash. The array outlives the
  // instance, so the pointers setText hands over stay valid until deinstantiate.
  const std::string texts[] = {"tessaloquin validate", "", std::string(1000, 'x'), "caf\xC3\xA9 / path\\name.ext"};
  for (const ParameterDescription* param : found) {
    const std::string label = parameterLabel(param->index) + " (" + host::parameterTypeName(param->type) + ")";
    // FFGL: codes 6 and 9 answer a pointer to a zero-terminated text; the
    // pointer may differ from call to call, the text is what counts.
    const ParameterReading defaultText = readDefault(plugin, *param);
    if (!defaultText.text) context.fail(label + "'s default (plugMain(6)) is not a terminated text");
    // Has to be read before the loop below sets anything, or it would no longer be the value the
    // instance starts with.
    const ParameterReading first = readParameter(plugin, instance, *param);
    if (!first.text)
      context.fail(label + "'s value (plugMain(9)) is not a terminated text");
    else if (defaultText.text && !sameReading(*param, defaultText, first))
      context.fail(label + " starts at " + describeReading(*param, first) + ", its default is " +
                   describeReading(*param, defaultText));
    for (const std::string& text : texts) {
      // Keeps the report short: the text of 1000 characters is described by its length, the others
      // are quoted in full.
      const std::string shown = text.size() > 40 ? "a text of " + std::to_string(text.size()) + " characters"
                                                 : "the text " + quoted(text);
      context.step(describeCall(FF_SET_PARAMETER) + " of " + label + " to " + shown);
      // A refusal is noted, and the read-back is left out because the old value would still be
      // there.
      if (setText(plugin, instance, param->index, text) != FF_SUCCESS) {
        context.note(label + " refuses " + shown);
        continue;
      }
      // Two reads in a row show whether reading disturbs the value. The first has to equal the
      // text that was set, and the second has to equal the first.
      const ParameterReading read = readParameter(plugin, instance, *param);
      const ParameterReading again = readParameter(plugin, instance, *param);
      if (!read.text || *read.text != text)
        context.fail(label + " reads back " + describeReading(*param, read) + " after " + shown + " was set");
      else if (!sameReading(*param, read, again))
        context.fail(label + " reads back " + describeReading(*param, again) + " the second time after " + shown);
      // FFGL: a text or file parameter's display (code 7) is its own text, of any length.
      context.step(describeCall(FF_GET_PARAMETER_DISPLAY) + " of " + label + " after " + shown);
      // Only the terminator is checked here. The display text itself is not compared with the
      // value that was set.
      const FFMixed display = plugin.library().call(FF_GET_PARAMETER_DISPLAY, param->index, instance);
      if (host::isFailedPointer(display) ||
          !terminatedText(static_cast<const char*>(display.PointerValue), parameterTextLimit))
        context.fail(label + "'s display text (plugMain(7)) after " + shown + " is not a terminated text");
      // Drawn once for each accepted text, so the plug-in has to render with each of them, the
      // empty and the long one included.
      drawFrame(context, instance, *frame, "with " + label + " at " + shown);
    }
    // Text parameters go through everything above as well, but only file parameters have
    // extensions to ask for.
    if (param->type == FF_TYPE_FILE) checkExtensions(context, *param);
  }
  deinstantiate(context, instance);
}

// Asks how many events are pending (a null buffer), then reads them into a
// buffer of `capacity`; false when the plug-in does not serve code 46.
// Checks what a host relies on.
bool readEvents(TestContext& context, void* instance, uint32_t capacity, const std::string& when, int& eventsSeen) {
  PluginSession& plugin = context.plugin();
  const PluginDescription& description = plugin.description();
  const std::optional<uint32_t> pending = pendingEventCount(context, instance, when);
  // False means only that the code is not served. Every failure further down still returns true,
  // which keeps parameterEvents from taking a faulty answer for a missing one.
  if (!pending) return false;
  const size_t guardEvents = 4;
  const FFParameterEvent guard{0xA5A5A5A5u, 0xA5A5A5A5A5A5A5A5ull};
  // Every slot starts as the guard event, and the last four are beyond what the plug-in is told
  // of. With a capacity of 16 the buffer has 20 slots, and slots 16 to 19 must not change.
  std::vector<FFParameterEvent> buffer(capacity + guardEvents, guard);
  // numEvents goes in as the room available and comes back as the number of events written.
  FFParameterEventsRecord record{capacity, buffer.data()};
  context.step(describeCall(FF_GET_PARAMETER_EVENTS) + " with room for " + std::to_string(capacity) + " events " +
               when + " (" + std::to_string(*pending) + " pending)");
  if (plugin.library().callWithPointer(FF_GET_PARAMETER_EVENTS, &record, instance).UIntValue != FF_SUCCESS) {
    context.fail(describeCall(FF_GET_PARAMETER_EVENTS) + " " + when + " answers the number pending for a null " +
                 "buffer, but FF_FAIL for a buffer of " + std::to_string(capacity) + " events");
    return true;
  }
  // FFGL: the plug-in writes its events into the host's buffer, within its length.
  for (size_t i = capacity; i < buffer.size(); ++i)
    if (buffer[i].parameterNumber != guard.parameterNumber || buffer[i].eventFlags != guard.eventFlags) {
      context.fail(describeCall(FF_GET_PARAMETER_EVENTS) + " " + when + " wrote past the host's buffer of " +
                   std::to_string(capacity) + " events");
      // One report is enough for a read, however many guard slots were changed.
      break;
    }
  if (record.numEvents > capacity) {
    context.fail(describeCall(FF_GET_PARAMETER_EVENTS) + " " + when + " says it wrote " +
                 std::to_string(record.numEvents) + " events into a buffer of " + std::to_string(capacity));
    // Without this cut the loop below would trust the plug-in's count. With a capacity of 1 and an
    // answer of 30, it would index far past the buffer's 5 slots. The total also counts only
    // events that had room.
    record.numEvents = capacity;
  }
  eventsSeen += static_cast<int>(record.numEvents);
  for (uint32_t i = 0; i < record.numEvents; ++i) {
    const FFParameterEvent& event = buffer[i];
    // A host looks up the parameter an event names: it must exist.
    if (event.parameterNumber >= description.parameterCount) {
      context.fail("event " + std::to_string(i) + " " + when + " names parameter " +
                   std::to_string(event.parameterNumber) + "; there are " +
                   std::to_string(description.parameterCount));
      continue;
    }
    const ParameterDescription& param = description.parameters[event.parameterNumber];
    // Flags outside these four are noted and not failed, and the known flags of the same event are
    // still acted on.
    const uint64_t known = FF_EVENT_VALUE | FF_EVENT_DISPLAY_NAME | FF_EVENT_VISIBILITY | FF_EVENT_OPTION_ELEMENTS;
    if ((event.eventFlags & ~known) != 0)
      context.note("event " + std::to_string(i) + " " + when + " has flags " + std::to_string(event.eventFlags) +
                   " beyond visibility, display name, value and option list (0x01, 0x02, 0x04, 0x08)");
    // FFGL: an option's value is one of its elements' values, also when the
    // plug-in changed it itself (unless it says its elements changed too).
    if ((event.eventFlags & FF_EVENT_VALUE) != 0 && (event.eventFlags & FF_EVENT_OPTION_ELEMENTS) == 0 &&
        valueKindOf(param.type) == ValueKind::Option && !param.elementValues.empty()) {
      // This is the value at the time of reading, not one carried by the event, which holds only a
      // parameter number and flags. It is compared with the cached element values, which is why
      // events that announce a changed element list are left out.
      const float value = ffglFloatFromBits(plugin.parameterBits(instance, param.index));
      if (std::find(param.elementValues.begin(), param.elementValues.end(), value) == param.elementValues.end())
        context.fail("after the plug-in changed it itself (a value event " + when + "), " +
                     parameterLabel(param.index) + " (an option) is " + describeBits(ffglBitsFromFloat(value)) +
                     ", none of its elements' values");
    }
  }
  return true;
}

void parameterEvents(TestContext& context) {
  auto frame = context.makeFrame(8, 8);
  void* instance = requireInstance(context, viewportOf(*frame));
  int eventsSeen = 0;
  // This read comes before any frame and also finds out whether the code is served at all.
  if (!readEvents(context, instance, 16, "after the instance was made", eventsSeen)) {
    // The instance is given back first, because the skip that follows ends the test.
    deinstantiate(context, instance);
    context.skip("the plug-in gives no parameter events (plugMain(46) answers FF_FAIL)");
  }
  const int frames = 8;
  for (int number = 1; number <= frames; ++number) {
    // Each round sets values, fires events on odd frames, moves the time on, draws and only then
    // reads. Events caused by any of those steps can therefore turn up in the same round's read.
    setRandomNominalValues(context, instance);
    if (number % 2 == 1) fireEvents(context, instance);
    // Time moves as at 60 frames a second: frame 1 is at about 0.017 seconds and frame 8 at about
    // 0.133.
    context.plugin().setTime(instance, number / 60.0);
    drawFrame(context, instance, *frame, "frame " + std::to_string(number) + " of " + std::to_string(frames));
    // A small buffer every other frame: the plug-in keeps what does not fit, or drops it, but stays within.
    const uint32_t capacity = number % 2 == 0 ? 1 : 16;
    // The result is not needed, as the read before the loop has already shown that the plug-in
    // serves the code.
    readEvents(context, instance, capacity, "after frame " + std::to_string(number), eventsSeen);
  }
  deinstantiate(context, instance);
  // The total includes events read right after the instance was made, before the first frame.
  context.note(std::to_string(eventsSeen) + " parameter events over " + std::to_string(frames) + " frames");
}

// A finding: separators (47, 48) stand between elements, so a parameter that
// lists none (anything but an option or a buffer) has nothing to separate.
void separatorsWithoutElements(TestContext& context) {
  PluginSession& plugin = context.plugin();
  int asked = 0;
  for (const ParameterDescription& param : plugin.description().parameters) {
    const ValueKind kind = valueKindOf(param.type);
    // Options have their separators checked in checkOption, and buffers list elements too, so both
    // are left out here.
    if (kind == ValueKind::Option || kind == ValueKind::Buffer) continue;
    ++asked;
    context.step(describeCall(FF_GET_NUM_ELEMENT_SEPARATORS) + " for " + parameterLabel(param.index));
    const uint32_t separators = plugin.library().call(FF_GET_NUM_ELEMENT_SEPARATORS, param.index).UIntValue;
    // Either answer that means "none" passes: the code not served, or a count of 0.
    if (separators != FF_FAIL && separators != 0)
      context.fail(parameterLabel(param.index) + " (" + host::parameterTypeName(param.type) + ") has " +
                   std::to_string(separators) +
                   " element separators (plugMain(47)) but no elements to separate: "
                   "a host shows none, or draws them between elements that do not exist");
  }
  // Also reached when the plug-in has no parameters at all, since nothing was asked then either.
  if (asked == 0) context.skip("every parameter is an option or a buffer");
}

}  // namespace

// Appends to the list and leaves the entries already in it alone. The initializers name their
// fields, and C++ wants those in the order the struct declares them, so a field added here has to
// keep to that order.
void addQueryTests(std::vector<TestCase>& tests) {
  tests.push_back({.name = "identity.thumbnail",
                   .level = 1,
                   .summary = "the thumbnail (42): its size, its pixels within the host's buffer",
                   .rule = "FFGL: code 42 gives its size for a null pixel buffer, then fills the host's buffer",
                   .timeLimitSeconds = 30,
                   .body = thumbnail});
  tests.push_back({.name = "identity.parameter-visibility",
                   .level = 1,
                   .summary = "parameter visibility (45) answers yes or no",
                   .rule = "FFGL: code 45 answers visible or not",
                   .timeLimitSeconds = 30,
                   .body = visibility});
  tests.push_back(
      {.name = "identity.display-names",
       .level = 1,
       .summary = "parameter groups (50) and an instance's dynamic display names (51) within maxToWrite characters",
       .rule = "FFGL: codes 50 (global) and 51 (an instance call) write at most maxToWrite characters, a count "
               "without the terminator, into the host's zeroed buffer one longer",
       .timeLimitSeconds = 30,
       .body = displayNames});
  // The tests that repeat many calls and draw frames get 60 seconds, the others 30.
  tests.push_back({.name = "parameters.options",
                   .level = 3,
                   .summary = "option elements (31, 35, 36), set element values (37) and separators (47, 48); values "
                              "read back among the elements",
                   .rule = "FFGL: an option's value is one of its elements' values (codes 31, 35, 36); code 37 sets "
                           "the value code 36 answers; separators (47, 48) stand between elements that exist",
                   .timeLimitSeconds = 60,
                   .body = options});
  tests.push_back(
      {.name = "parameters.text-and-file",
       .level = 3,
       .summary = "text and file values set through the record, read back by content, shown as their own text (7); "
                  "file extensions (43, 44)",
       .rule = "FFGL: text and file values travel as pointers to terminated texts in codes 6, 8 and 9, the pointer "
               "may differ; code 7 answers the text itself, of any length; code 44 answers a text",
       .timeLimitSeconds = 60,
       .body = textAndFile});
  tests.push_back({.name = "parameters.events",
                   .level = 3,
                   .summary = "parameter events (46): the number pending, events within the host's buffer naming "
                              "parameters that exist, an option changed by the plug-in among its elements",
                   .rule = "FFGL: code 46 answers the number pending for a null buffer and writes pending events into "
                           "the host's buffer, within its length, each naming a parameter; an option the plug-in "
                           "changed itself is at one of its elements' values",
                   .timeLimitSeconds = 60,
                   .body = parameterEvents});
  // The one entry here that sets testClass; the others keep the struct's default.
  tests.push_back(
      {.name = "parameters.separators",
       .level = 3,
       .summary = "element separators (47) only on parameters with elements (a finding)",
       .rule = "separators (47, 48) stand between elements; a parameter that has none has nothing to separate",
       .timeLimitSeconds = 30,
       .body = separatorsWithoutElements,
       .testClass = TestClass::Finding});
}

}  // namespace validator
