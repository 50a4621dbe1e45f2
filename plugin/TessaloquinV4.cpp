// Identity, factory and parameters of the plug-in.
#include "plugin/TessaloquinV4.h"

#include <new>

#include "PluginIdentity.h"
#include "ffgl/FFGLPluginInfo.h"
#include "plugin/ParameterTable.h"
#include "plugin/ProgramCache.h"
#include "plugin/ScreenReach.h"

namespace plugin {

namespace {

const CFFGLPluginInfo pluginInfo(CreateInstance, pluginIdentity::uniqueId, pluginIdentity::name, 2,
                                 1,  // FFGL API version
                                 pluginIdentity::majorVersion, pluginIdentity::minorVersion, FF_SOURCE,
                                 "An animated field of up to 20 orbiting, travelling, mirrored 2D shapes",
                                 "Tessaloquin");

// The FFGL parameter type a host reads for each kind of the table.
constexpr uint32_t ffglTypeOf(ParameterKind kind) {
  // Every kind other than Switch is shown to the host as a standard parameter.
  return kind == ParameterKind::Switch ? FF_TYPE_BOOLEAN : FF_TYPE_STANDARD;
}

}  // namespace

// A failed allocation of the object leaves null in *instance and returns FF_FAIL instead of
// throwing into the host.
FFResult CreateInstance(CFFGLPlugin** instance) {
  if (instance == nullptr) return FF_FAIL;
  *instance = new (std::nothrow) TessaloquinV4();
  return *instance != nullptr ? FF_SUCCESS : FF_FAIL;
}

// The GL names start at zero, which ReleaseGl reads as nothing to delete, so it can follow a
// SetupGl that stopped early.
TessaloquinV4::TessaloquinV4()
    : CFFGLPlugin(TopLeftTextures::Unsupported),
      lastProgram(0),
      quadVertexArray(0),
      quadVertexBuffer(0),
      backgroundProgram(0),
      rectangleVertexArray(0),
      rectangleVertexBuffer(0),
      paramValues{},
      frameCount(0),
      clipOriginQueryable(false),
      programRefusalReported(false) {
  SetMinInputs(0);
  SetMaxInputs(1);
  SetTimeSupported(true);

  // The stored values and the defaults told to the host come from the same table, so the two agree
  // before any parameter is set.
  for (uint32_t index = 0; index < parameterCount; ++index)
    paramValues[index].store(parameterTable[index].defaultValue, std::memory_order_relaxed);
  for (uint32_t index = 0; index < parameterCount; ++index) {
    const ParameterDescription& param = parameterTable[index];
    SetParamInfo(index, param.displayName, ffglTypeOf(param.kind), param.defaultValue);
  }
}

TessaloquinV4::~TessaloquinV4() = default;

// The value is stored as given, without clamping, so code that reads it must cope with NaN and
// out-of-range input. Relaxed order is enough because each value stands alone; a change made after
// RenderFrame has copied the values shows in the next frame.
FFResult TessaloquinV4::SetParameterValue(uint32_t index, float value) {
  if (index >= parameterCount) return FF_FAIL;
  paramValues[index].store(value, std::memory_order_relaxed);
  return FF_SUCCESS;
}

// An unknown index reads as 0, which a caller cannot tell from a parameter set to 0.
float TessaloquinV4::GetParameterValue(uint32_t index) {
  return index < parameterCount ? paramValues[index].load(std::memory_order_relaxed) : 0.0f;
}

}  // namespace plugin
