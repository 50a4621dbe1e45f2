// Fault: an effect that never reads its input; it draws the same colour
// whatever it is given.
#include "MinimalSource.h"

namespace {

class IgnoresInput : public MinimalSource {
 public:
  IgnoresInput() { SetMinInputs(1); }
};

const CFFGLPluginInfo info(createPlugin<IgnoresInput>, "BRK6", "Ignores Input", 2, 1, 1, 0, FF_EFFECT,
                           "An effect whose output does not depend on its input", "tests");

}  // namespace
