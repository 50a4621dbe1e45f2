// Binary types, function codes and records of the FFGL 2 plug-in interface.
// Shared by the plug-in layer and by host code that drives a plug-in. The
// names alone, for headers that only pass them on: ffgl/FFGLForward.h.
#pragma once

#include <cstdint>

#include "ffgl/FFGLForward.h"

union FFMixed {
  uint32_t UIntValue;
  void* PointerValue;
};
static_assert(sizeof(FFMixed) == sizeof(void*), "FFMixed is one machine word");

constexpr FFResult FF_SUCCESS = 0;
constexpr FFResult FF_FAIL = 0xFFFFFFFFu;
constexpr uint32_t FF_TRUE = 1;
constexpr uint32_t FF_FALSE = 0;
constexpr uint32_t FF_SUPPORTED = 1;
constexpr uint32_t FF_UNSUPPORTED = 0;

// Host function codes.
enum FFFunctionCode : uint32_t {
  FF_GET_INFO = 0,
  FF_DEINITIALISE = 2,
  FF_GET_NUM_PARAMETERS = 4,
  FF_GET_PARAMETER_NAME = 5,
  FF_GET_PARAMETER_DEFAULT = 6,
  FF_GET_PARAMETER_DISPLAY = 7,
  FF_SET_PARAMETER = 8,
  FF_GET_PARAMETER = 9,
  FF_GET_PLUGIN_CAPS = 10,
  FF_GET_EXTENDED_INFO = 13,
  FF_GET_PARAMETER_TYPE = 15,
  FF_GET_INPUT_STATUS = 16,
  FF_PROCESS_OPENGL = 17,
  FF_INSTANTIATE_GL = 18,
  FF_DEINSTANTIATE_GL = 19,
  FF_SET_TIME = 20,
  FF_CONNECT = 21,
  FF_DISCONNECT = 22,
  FF_RESIZE = 23,
  FF_GET_NUM_PARAMETER_ELEMENTS = 31,
  FF_GET_PARAMETER_USAGE = 32,
  FF_GET_PLUGIN_SHORT_NAME = 33,
  FF_INITIALISE_V2 = 34,
  FF_GET_PARAMETER_ELEMENT_NAME = 35,
  FF_GET_PARAMETER_ELEMENT_VALUE = 36,
  FF_SET_PARAMETER_ELEMENT_VALUE = 37,
  FF_SET_BEAT_INFO = 38,
  FF_SET_HOST_INFO = 39,
  FF_SET_SAMPLE_RATE = 40,
  FF_GET_RANGE = 41,
  FF_GET_THUMBNAIL = 42,
  FF_GET_NUM_FILE_PARAMETER_EXTENSIONS = 43,
  FF_GET_FILE_PARAMETER_EXTENSION = 44,
  FF_GET_PARAMETER_VISIBILITY = 45,
  FF_GET_PARAMETER_EVENTS = 46,
  FF_GET_NUM_ELEMENT_SEPARATORS = 47,
  FF_GET_SEPARATOR_ELEMENT_INDEX = 48,
  FF_ENABLE_PLUGIN_CAP = 49,
  FF_GET_PARAMETER_GROUP = 50,
  FF_GET_PARAMETER_DISPLAY_NAME = 51,
};

// Capability codes (function code 10).
enum FFCapability : uint32_t {
  FF_CAP_SET_TIME = 5,
  FF_CAP_MINIMUM_INPUT_FRAMES = 10,
  FF_CAP_MAXIMUM_INPUT_FRAMES = 11,
  FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION = 16,
};

enum FFPluginType : uint32_t {
  FF_EFFECT = 0,
  FF_SOURCE = 1,
  FF_MIXER = 2,
};

enum FFParameterType : uint32_t {
  FF_TYPE_BOOLEAN = 0,
  FF_TYPE_EVENT = 1,
  FF_TYPE_RED = 2,
  FF_TYPE_GREEN = 3,
  FF_TYPE_BLUE = 4,
  FF_TYPE_XPOS = 5,
  FF_TYPE_YPOS = 6,
  FF_TYPE_STANDARD = 10,
  FF_TYPE_OPTION = 11,
  FF_TYPE_BUFFER = 12,
  FF_TYPE_INTEGER = 13,
  FF_TYPE_FILE = 14,
  FF_TYPE_TEXT = 100,
  FF_TYPE_HUE = 200,
  FF_TYPE_SATURATION = 201,
  FF_TYPE_BRIGHTNESS = 202,
  FF_TYPE_ALPHA = 203,
};

enum FFInputStatus : uint32_t {
  FF_INPUT_NOT_IN_USE = 0,
  FF_INPUT_IN_USE = 1,
};

struct FFPluginInfoRecord {
  uint32_t apiMajorVersion;
  uint32_t apiMinorVersion;
  char uniqueId[4];  // no terminator
  char name[16];     // no terminator when 16 long
  uint32_t pluginType;
};
static_assert(sizeof(FFPluginInfoRecord) == 32, "information record layout");

struct FFExtendedInfoRecord {
  uint32_t pluginMajorVersion;
  uint32_t pluginMinorVersion;
  const char* description;
  const char* about;
  uint32_t extendedDataSize;
  void* extendedDataBlock;
};
static_assert(sizeof(void*) != 8 || sizeof(FFExtendedInfoRecord) == 40, "extended record layout");

struct FFSetParameterRecord {
  uint32_t parameterNumber;
  FFMixed newParameterValue;  // float bits in the low 32 bits
};

struct FFRange {
  float min;
  float max;
};

struct FFGetRangeRecord {
  uint32_t parameterNumber;
  FFRange range;
};
static_assert(sizeof(FFGetRangeRecord) == 12, "get-range record layout");

// Codes 50 and 51: `maxToWrite` counts characters without the terminator,
// which the plug-in need not write; the host's buffer is one longer than
// `maxToWrite` and zeroed first. A `maxToWrite` of 0 answers FF_FAIL.
struct FFGetStringRecord {
  uint32_t parameterNumber;
  struct {
    char* address;
    uint32_t maxToWrite;
  } buffer;
};

struct FFViewportRecord {
  uint32_t x;
  uint32_t y;
  uint32_t width;
  uint32_t height;
};
static_assert(sizeof(FFViewportRecord) == 16, "viewport record layout");

struct FFTextureRecord {
  uint32_t width;
  uint32_t height;
  uint32_t hardwareWidth;
  uint32_t hardwareHeight;
  uint32_t handle;
};

struct FFProcessRecord {
  uint32_t numInputTextures;
  FFTextureRecord** inputTextures;
  uint32_t hostFbo;
};

struct FFBeatInfoRecord {
  float bpm;
  float barPhase;
};

struct FFHostInfoRecord {
  const char* name;
  const char* version;
};

// Codes 35 and 36, and with other meanings 44 (the second field is the
// extension index) and 48 (the separator index). Code 35 answers a pointer to
// the element's name, code 36 its value as float bits.
struct FFElementRecord {
  uint32_t parameterNumber;
  uint32_t elementNumber;
};
static_assert(sizeof(FFElementRecord) == 8, "element record layout");

// Code 37: sets the value of one element of an option parameter.
struct FFSetElementValueRecord {
  uint32_t parameterNumber;
  uint32_t elementNumber;
  FFMixed newValue;  // float bits in the low 32 bits
};
static_assert(sizeof(void*) != 8 || sizeof(FFSetElementValueRecord) == 16, "set-element-value record layout");

// Code 46: what changed about a parameter, one event each.
enum FFParameterEventFlags : uint64_t {
  FF_EVENT_VISIBILITY = 0x01,
  FF_EVENT_DISPLAY_NAME = 0x02,
  FF_EVENT_VALUE = 0x04,
  FF_EVENT_OPTION_ELEMENTS = 0x08,
};
struct FFParameterEvent {
  uint32_t parameterNumber;
  uint64_t eventFlags;  // FFParameterEventFlags
};
static_assert(sizeof(FFParameterEvent) == 16, "parameter event layout");
// `numEvents` goes both ways: in, how many events the host's buffer holds;
// out, how many the plug-in wrote. With `events` null the plug-in writes
// nothing and answers in `numEvents` how many are pending.
struct FFParameterEventsRecord {
  uint32_t numEvents;
  FFParameterEvent* events;
};
static_assert(sizeof(void*) != 8 || sizeof(FFParameterEventsRecord) == 16, "parameter-events record layout");

// Code 42: the plug-in fills width and height; with `rgbaPixelBuffer` null the
// host only asks the size, otherwise the plug-in copies width x height x 4
// bytes there.
struct FFThumbnailRecord {
  uint32_t width;
  uint32_t height;
  void* rgbaPixelBuffer;
};
static_assert(sizeof(void*) != 8 || sizeof(FFThumbnailRecord) == 16, "thumbnail record layout");
