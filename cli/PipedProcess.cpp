/*
 * Condenses a program's message to one line by dropping blank lines and joining the last four with
 * "; ".
 */
#include <sstream>
#include <vector>

#include "PipedProcess.h"

std::string messageLines(const std::string& text) {
  constexpr size_t kept = 4;  // the last ones: the reason comes last
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  std::string joined;
  // Six lines start at index 2; the comparison keeps the unsigned subtraction from wrapping when
  // there are fewer than four.
  for (size_t i = lines.size() > kept ? lines.size() - kept : 0; i < lines.size(); ++i)
    joined += (joined.empty() ? "" : "; ") + lines[i];
  return joined;
}
