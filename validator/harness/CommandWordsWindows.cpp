// The tool runs under cmd.exe here.
#include "validator/CommandWords.h"

namespace validator {

std::string commandWord(const std::string& word) { return windowsCommandWord(word); }

}  // namespace validator
