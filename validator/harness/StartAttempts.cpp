/*
 * Repeats an attempt until it returns an empty text, which means success, or the limit is reached,
 * and words the failures collected on the way. The pause falls only between attempts.
 */
#include "validator/StartAttempts.h"

#include <thread>

namespace validator {

std::string StartAttempts::describeFailures() const {
  std::string text;
  for (size_t first = 0; first < failures.size();) {
    size_t end = first + 1;
    while (end < failures.size() && failures[end] == failures[first]) ++end;
    const size_t count = end - first;
    if (!text.empty()) text += "; then ";
    text += failures[first];
    // Equal neighbours are merged: A, A, B reads "A, 2 times; then B". "In each of" needs made to
    // equal the count, so it is not used when a later attempt succeeded.
    if (count == failures.size() && count == static_cast<size_t>(made) && count > 1)
      text += ", in each of " + std::to_string(count) + " attempts";
    else if (count > 1)
      text += ", " + std::to_string(count) + " times";
    first = end;
  }
  return text;
}

StartAttempts startWithRetries(int limit, std::chrono::milliseconds pause,
                               const std::function<std::string()>& attempt) {
  StartAttempts attempts;
  while (attempts.made < limit) {
    if (attempts.made > 0) std::this_thread::sleep_for(pause);
    ++attempts.made;
    std::string failure = attempt();
    if (failure.empty()) break;
    attempts.failures.push_back(std::move(failure));
  }
  return attempts;
}

}  // namespace validator
