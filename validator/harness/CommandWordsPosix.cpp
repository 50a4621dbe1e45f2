// The tool runs under a POSIX shell here.
#include "validator/CommandWords.h"

namespace validator {

std::string commandWord(const std::string& word) { return posixShellWord(word); }

}  // namespace validator
