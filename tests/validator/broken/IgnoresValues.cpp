// Fault: its standard slider takes every value it is given and forgets it:
// code 9 answers 0.5 whatever was set.
#include "MinimalSource.h"

namespace {

class IgnoresValues : public MinimalSource {
 public:
  float GetParameterValue(uint32_t index) override { return index == 0 ? 0.5f : 0.0f; }
};

const CFFGLPluginInfo info(createPlugin<IgnoresValues>, "BRKB", "Ignores Values", 2, 1, 1, 0, FF_SOURCE,
                           "A slider that reads back one constant", "tests");

}  // namespace
