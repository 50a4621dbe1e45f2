// Words of a command line quoted so that a shell gives the program exactly
// those words back: the reproduce line of a failed test is pasted into one.
#pragma once

#include <string>

namespace validator {

// For a POSIX shell (sh, bash, zsh): the word as it is when it holds only
// characters no shell treats specially, else in single quotes, with each
// single quote written as '\''.
std::string posixShellWord(const std::string& word);

// For cmd.exe and a program reading its arguments as the Microsoft C runtime
// does: the word as it is when safe, else in double quotes, with backslashes
// before a double quote (and before the closing one) doubled and each double
// quote written \". Wildcards are quoted so that no runtime expands them.
std::string windowsCommandWord(const std::string& word);

// The quoting of the shell this tool runs under: cmd.exe on Windows, a POSIX
// shell elsewhere.
std::string commandWord(const std::string& word);

}  // namespace validator
