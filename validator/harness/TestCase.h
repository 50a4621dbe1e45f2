// One validator test: a name, the level it belongs to and the body that runs
// in a child process of its own.
#pragma once

namespace validator {

class TestContext;

using TestBody = void (*)(TestContext& context);

struct TestCase {
  const char* name;  // "group.what", stable: used by --only and in reports
  int level;
  const char* summary;
  double timeLimitSeconds;  // with the full workload
  TestBody body;
};

}  // namespace validator
