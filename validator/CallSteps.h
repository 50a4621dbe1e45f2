// Every plug-in call a test makes, told to the parent as it is made and when
// it returns: a crash, a hang or an exception is then placed in the call it
// happened in, not in the test's last step.
#pragma once

#include <cstdint>
#include <string>

#include "ffgl/FFGLForward.h"
#include "host/PluginLibrary.h"
#include "validator/ResultChannel.h"

namespace validator {

// "plugMain(8, set parameter) for parameter 2 to 0.25 (0x3E800000) on instance
// 0x55D0C0A0": the code, what the call is given (read from the host's own
// record, which the validator made) and the instance handle, in hex.
std::string describeCallMade(uint32_t functionCode, FFMixed input, void* instance);

// An answer as a message shows it: a pointer or an instance handle in hex,
// FF_SUCCESS and FF_FAIL by name, other numbers as they are.
std::string describeAnswer(uint32_t functionCode, FFMixed answer);

// A 32-bit answer: FF_FAIL by name, else the number (in hex too when large).
std::string describeWord(uint32_t word);

// Where two records of `size` bytes first differ, with both: "from byte 12:
// 52657374, then 4F746865" (up to 8 bytes of each); empty when they agree.
std::string firstDifference(const void* first, const void* second, size_t size);

class CallSteps : public host::CallObserver {
 public:
  explicit CallSteps(ResultWriter& writer) : writer(writer) {}
  void calling(uint32_t functionCode, FFMixed input, void* instance) override;
  void returned(uint32_t functionCode, FFMixed answer) override;
  // The call an exception came out of: the last one that did not return
  // (empty when every call returned).
  std::string callLeftByException() const { return inFlight.empty() ? leftUnreturned : inFlight; }

 private:
  ResultWriter& writer;
  std::string inFlight;
  std::string leftUnreturned;
};

}  // namespace validator
