/*
 * Turns one argument into a single word of a shell command line: a word built only from listed
 * characters is returned as it is, any other is wrapped in quotes by the rules of the shell.
 */
#include "validator/CommandWords.h"

namespace validator {

namespace {

bool onlyCharacters(const std::string& word, const char* allowed) {
  // An empty word fails the test, so it comes out as a pair of quotes instead of vanishing from
  // the command.
  return !word.empty() && word.find_first_not_of(allowed) == std::string::npos;
}

constexpr const char* lettersAndDigits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

}  // namespace

std::string posixShellWord(const std::string& word) {
  if (onlyCharacters(word, (std::string(lettersAndDigits) + "-_./:=+,@%").c_str())) return word;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a single quote closes them, adds an escaped
  // one and opens them again: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string windowsCommandWord(const std::string& word) {
  if (onlyCharacters(word, (std::string(lettersAndDigits) + "-_./:=+,@\\").c_str())) return word;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a double quote follows them.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace validator
