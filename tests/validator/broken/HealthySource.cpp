// No fault: the control that passes every level.
#include "MinimalSource.h"

namespace {
const CFFGLPluginInfo info(createPlugin<MinimalSource>, "BRK0", "Healthy Source", 2, 1, 1, 0, FF_SOURCE,
                           "A correct source for the validator's tests", "tests");
}
