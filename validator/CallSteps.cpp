/*
 * Puts plug-in calls and their answers into words, and keeps track of the call in progress.
 * CallSteps::calling() describes a call from its function code and input and sends the text to the
 * writer; returned() marks it as over. The text helpers read the input records by byte offset, so
 * a change to those offsets in the interface has to be followed here.
 */
#include "CallSteps.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "FunctionCodes.h"
#include "ffgl/FFGLTypes.h"
#include "validator/HostileValues.h"

namespace validator {

namespace {

// The records' fields by their offsets in the binary interface, read from
// the validator's own record: the record types may change beside this.
uint32_t wordAt(const void* record, size_t offset) {
  // Copied rather than read through a cast pointer, which would need the right alignment and type.
  // The caller makes sure that the record is not null and is long enough.
  uint32_t word = 0;
  std::memcpy(&word, static_cast<const char*>(record) + offset, sizeof word);
  return word;
}

uint64_t wideAt(const void* record, size_t offset) {
  uint64_t word = 0;
  std::memcpy(&word, static_cast<const char*>(record) + offset, sizeof word);
  return word;
}

std::string hex(uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%" PRIX64, value);
  return text;
}

std::string pointerText(const void* pointer) { return hex(reinterpret_cast<uintptr_t>(pointer)); }

// A value field of a record: float bits in its low half, or a pointer (a text).
std::string valueField(uint64_t field) {
  // A set bit in the upper half can only be a pointer here, as float bits fill just the lower
  // half: 0x000000003E800000 is passed on as 0x3E800000, the bits of 0.25.
  if (field >> 32 != 0) return "the pointer " + hex(field);
  return describeBits(static_cast<uint32_t>(field));
}

// Works in three passes: codes whose input is a plain number, then the null check for codes whose
// input is a record, then the fields of that record. A new code that takes a record must join the
// second list as well as the third, or it gets no text at all.
std::string givenTo(uint32_t code, FFMixed input) {
  // The same input is taken both as a pointer and as a number; the function code decides which
  // reading holds, so the pointer must not be followed before the code is known.
  const void* record = input.PointerValue;
  const std::string parameter = "parameter " + std::to_string(input.UIntValue);
  switch (code) {
    case FF_GET_PARAMETER_NAME:
    case FF_GET_PARAMETER_DEFAULT:
    case FF_GET_PARAMETER_DISPLAY:
    case FF_GET_PARAMETER:
    case FF_GET_PARAMETER_TYPE:
    case FF_GET_NUM_PARAMETER_ELEMENTS:
    case FF_GET_PARAMETER_USAGE:
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS:
    case FF_GET_PARAMETER_VISIBILITY:
    case FF_GET_NUM_ELEMENT_SEPARATORS:
      return " for " + parameter;
    case FF_GET_INPUT_STATUS:
      return " for input " + std::to_string(input.UIntValue);
    case FF_GET_PLUGIN_CAPS:
    case FF_ENABLE_PLUGIN_CAP:
      return " for capability " + std::to_string(input.UIntValue);
    case FF_SET_SAMPLE_RATE:
      return " at " + std::to_string(input.UIntValue) + " Hz";
    default:
      break;
  }
  // The calls that take a record: a null one said as such.
  switch (code) {
    case FF_SET_PARAMETER:
    case FF_PROCESS_OPENGL:
    case FF_INSTANTIATE_GL:
    case FF_RESIZE:
    case FF_SET_TIME:
    case FF_GET_RANGE:
    case FF_GET_PARAMETER_ELEMENT_NAME:
    case FF_GET_PARAMETER_ELEMENT_VALUE:
    case FF_SET_PARAMETER_ELEMENT_VALUE:
    case FF_GET_FILE_PARAMETER_EXTENSION:
    case FF_GET_SEPARATOR_ELEMENT_INDEX:
    case FF_GET_PARAMETER_GROUP:
    case FF_GET_PARAMETER_DISPLAY_NAME:
    case FF_GET_PARAMETER_EVENTS:
    case FF_SET_BEAT_INFO:
    case FF_SET_HOST_INFO:
    case FF_GET_THUMBNAIL:
      // Every read below depends on this check: a test may pass null on purpose, and describing
      // the call must not crash before the call is made.
      if (record == nullptr) return " with a null record";
      break;
    default:
      // Codes in neither list add nothing to the description.
      return std::string();
  }
  switch (code) {
    case FF_SET_PARAMETER:
      // The parameter's index is the 32-bit word at offset 0 and its value the 64-bit field at
      // offset 8; an element's index, where there is one, is the word at offset 4.
      return " for parameter " + std::to_string(wordAt(record, 0)) + " to " + valueField(wideAt(record, 8));
    case FF_SET_PARAMETER_ELEMENT_VALUE:
      return " for parameter " + std::to_string(wordAt(record, 0)) + ", element " + std::to_string(wordAt(record, 4)) +
             ", to " + valueField(wideAt(record, 8));
    case FF_GET_RANGE:
    case FF_GET_PARAMETER_GROUP:
    case FF_GET_PARAMETER_DISPLAY_NAME:
      return " for parameter " + std::to_string(wordAt(record, 0));
    case FF_GET_PARAMETER_ELEMENT_NAME:
    case FF_GET_PARAMETER_ELEMENT_VALUE:
      return " for parameter " + std::to_string(wordAt(record, 0)) + ", element " + std::to_string(wordAt(record, 4));
    case FF_GET_FILE_PARAMETER_EXTENSION:
      return " for parameter " + std::to_string(wordAt(record, 0)) + ", extension " +
             std::to_string(wordAt(record, 4));
    case FF_GET_SEPARATOR_ELEMENT_INDEX:
      return " for parameter " + std::to_string(wordAt(record, 0)) + ", separator " +
             std::to_string(wordAt(record, 4));
    case FF_INSTANTIATE_GL:
    case FF_RESIZE:
      // The two sizes shown are the words at offsets 8 and 12.
      return " with a " + std::to_string(wordAt(record, 8)) + "x" + std::to_string(wordAt(record, 12)) + " viewport";
    case FF_SET_TIME: {
      double seconds = 0;
      // The record starts with the time as a double, copied out for the same reason as in
      // wordAt().
      std::memcpy(&seconds, record, sizeof seconds);
      char text[48];
      std::snprintf(text, sizeof text, " to %.9g s", seconds);
      return text;
    }
    case FF_PROCESS_OPENGL:
      return " with " + std::to_string(wordAt(record, 0)) + " input texture(s)";
    // Reached by the event, beat, host and thumbnail calls: their records are checked for null,
    // but their contents are not shown.
    default:
      return std::string();
  }
}

}  // namespace

std::string describeCallMade(uint32_t functionCode, FFMixed input, void* instance) {
  std::string text = describeCall(functionCode) + givenTo(functionCode, input);
  if (instance != nullptr) text += " on instance " + pointerText(instance);
  return text;
}

// Only the codes listed here answer with a pointer, which is read at full width; for the others
// just the 32-bit number is described.
std::string describeAnswer(uint32_t functionCode, FFMixed answer) {
  const bool pointerAnswer = functionCode == FF_GET_INFO || functionCode == FF_GET_PARAMETER_NAME ||
                             functionCode == FF_GET_PARAMETER_DISPLAY || functionCode == FF_GET_EXTENDED_INFO ||
                             functionCode == FF_INSTANTIATE_GL || functionCode == FF_GET_PLUGIN_SHORT_NAME ||
                             functionCode == FF_GET_PARAMETER_ELEMENT_NAME ||
                             functionCode == FF_GET_FILE_PARAMETER_EXTENSION;
  if (pointerAnswer) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(answer.PointerValue);
    if (address == 0) return "a null pointer";
    // FF_FAIL can come back where a pointer is expected. The whole address is compared, so a
    // 64-bit pointer that merely shares its low half is still shown as a pointer.
    if (address == FF_FAIL) return "FF_FAIL";
    return (functionCode == FF_INSTANTIATE_GL ? "the instance handle " : "the pointer ") + hex(address);
  }
  return describeWord(answer.UIntValue);
}

std::string describeWord(uint32_t word) {
  // Tested before the number is formatted, so a count equal to FF_FAIL also reads as "FF_FAIL".
  // Otherwise 65535 stays as it is and 65536 becomes "65536 (0x10000)".
  if (word == FF_FAIL) return "FF_FAIL";
  // Large numbers are bits more often than counts: in hex too.
  return std::to_string(word) + (word >= 0x10000 ? " (" + hex(word) + ")" : "");
}

// Both records must have `size` readable bytes. For 00 00 01 and 00 00 02 the answer is "from byte
// 2: 01, then 02"; a size of zero counts as equal.
std::string firstDifference(const void* first, const void* second, size_t size) {
  const auto* a = static_cast<const uint8_t*>(first);
  const auto* b = static_cast<const uint8_t*>(second);
  size_t at = 0;
  while (at < size && a[at] == b[at]) ++at;
  if (at == size) return std::string();
  const auto bytes = [&](const uint8_t* record) {
    std::string text;
    char pair[4];
    // Stops after 8 bytes or at the record's end, whichever comes first, so a difference near the
    // end shows fewer bytes.
    for (size_t i = at; i < size && i < at + 8; ++i) {
      std::snprintf(pair, sizeof pair, "%02X", record[i]);
      text += pair;
    }
    return text;
  };
  return "from byte " + std::to_string(at) + ": " + bytes(a) + ", then " + bytes(b);
}

// Must run before the plug-in is entered: if the call then crashes or hangs, its description has
// already gone to the writer.
void CallSteps::calling(uint32_t functionCode, FFMixed input, void* instance) {
  // A call before this one that never returned was left by an exception
  // that the test caught or is unwinding past.
  if (!inFlight.empty()) leftUnreturned = inFlight;
  inFlight = describeCallMade(functionCode, input, instance);
  writer.call(inFlight);
}

void CallSteps::returned(uint32_t, FFMixed) {
  // `leftUnreturned` is kept on purpose: clean-up calls made while an exception unwinds do return,
  // and must not wipe out the call that it came from.
  inFlight.clear();
  writer.callReturned();
}

}  // namespace validator
