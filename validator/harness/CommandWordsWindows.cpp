// The tool runs under cmd.exe here.
#include "harness/CommandWords.h"

namespace validator {

std::string commandWord(const std::string& word) { return windowsCommandWord(word); }

}  // namespace validator
