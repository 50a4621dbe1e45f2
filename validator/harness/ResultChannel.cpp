/*
 * Carries a test's progress and results over a file descriptor as JSON objects, one a line. The
 * writer's methods turn their arguments into one object under a key of their own and pass it to
 * send, which adds the line break. The reader gathers bytes until a line is complete, then picks
 * the outcome field to fill by the key it finds. JSON escapes line breaks inside strings, so a
 * text of several lines still travels as one. A key renamed on one side must be renamed on the
 * other.
 */
#include "validator/ResultChannel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace validator {

namespace {

// Texts from the plug-in (a name in Latin-1) and paths may be any bytes: what
// is not UTF-8 is replaced, rather than thrown on in the middle of a test.
std::string encoded(const nlohmann::json& message) {
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ResultWriter::ResultWriter(int fd) : fd(fd) {
  // Remembers which file the descriptor refers to, by device and inode, because the number alone
  // proves nothing: once closed, it can be handed out again for another file.
  struct stat channel {};
  if (::fstat(fd, &channel) == 0) {
    device = static_cast<unsigned long long>(channel.st_dev);
    inode = static_cast<unsigned long long>(channel.st_ino);
  }
}

bool ResultWriter::stillTheChannel() const {
  struct stat now {};
  return ::fstat(fd, &now) == 0 && static_cast<unsigned long long>(now.st_dev) == device &&
         static_cast<unsigned long long>(now.st_ino) == inode;
}

void ResultWriter::send(const std::string& line) {
  // The loss is permanent: once the descriptor has been found to refer to something else, it is
  // not checked again and later messages are dropped, so they cannot end up in a foreign file.
  if (channelLost || (channelLost = !stillTheChannel())) return;
  const std::string text = line + "\n";
  size_t written = 0;
  // A write may take only part of the text, so the loop goes on from the first byte not yet
  // written; a signal that interrupts it before any byte went just repeats the call.
  while (written < text.size()) {
    const ssize_t result = ::write(fd, text.data() + written, text.size() - written);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return;  // the parent is gone; nobody is left to tell
    written += static_cast<size_t>(result);
  }
}

void ResultWriter::step(const std::string& text) { send(encoded(nlohmann::json{{"step", text}})); }

void ResultWriter::call(const std::string& text) { send(encoded(nlohmann::json{{"call", text}})); }

// One a plug-in call: kept as short as a line can be.
void ResultWriter::callReturned() { send("{\"back\":1}"); }

void ResultWriter::failure(const std::string& text) { send(encoded(nlohmann::json{{"failure", text}})); }

void ResultWriter::failureAgain(const ProblemTally::Place& place) {
  // npos (counted among the other kinds) goes as -1.
  const auto number = [](size_t value) {
    return value == ProblemTally::npos ? int64_t{-1} : static_cast<int64_t>(value);
  };
  // Two integers in braces become an array, so kind 2, example 0 is sent as {"again":[2,0]}.
  send(encoded(nlohmann::json{{"again", {number(place.kind), number(place.example)}}}));
}

void ResultWriter::note(const std::string& text) { send(encoded(nlohmann::json{{"note", text}})); }

void ResultWriter::figures(const Figures& figures) {
  nlohmann::json values = nlohmann::json::object();
  for (size_t i = 0; i < figureCount; ++i) {
    const auto figure = static_cast<Figure>(i);
    // Only figures that were set are sent, so the reader can tell a missing one from a zero.
    if (figures.has(figure)) values[figureKey(figure)] = figures.get(figure);
  }
  send(encoded(nlohmann::json{{"figures", values}}));
}

void ResultWriter::skip(const std::string& reason) { send(encoded(nlohmann::json{{"skip", reason}})); }

void ResultWriter::skipAsTooSlow(const std::string& reason) {
  send(nlohmann::json{{"skip", reason}, {"tooSlow", true}}.dump());
}

void ResultWriter::environmentProblem(const std::string& reason) {
  send(encoded(nlohmann::json{{"environment", reason}}));
}

void ResultWriter::plan(const std::vector<std::string>& cases) { send(encoded(nlohmann::json{{"plan", cases}})); }

void ResultWriter::beginCase(const std::string& name) { send(encoded(nlohmann::json{{"case", name}})); }

void ResultWriter::fact(const std::string& key, const std::string& value) {
  send(encoded(nlohmann::json{{"fact", {{"key", key}, {"value", value}}}}));
}

void ResultWriter::stopRun(const std::string& reason) { send(encoded(nlohmann::json{{"stopRun", reason}})); }

void ResultWriter::finished() { send(encoded(nlohmann::json{{"finished", true}})); }

void ResultReader::feed(const char* data, size_t size) {
  // Chunks need not end where lines do. If one ends in {"ba and the next begins with ck":1} and a
  // line break, the first part waits in pending and is handled once the second arrives.
  pending.append(data, size);
  size_t start = 0;
  for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
    handleLine(pending.substr(start, end - start));
    start = end + 1;
  }
  pending.erase(0, start);
}

// To be called after the last feed: a line cut off by the end of the process is then handled too,
// and becomes a note if it does not parse.
void ResultReader::close() {
  if (!pending.empty()) handleLine(pending);
  pending.clear();
}

void ResultReader::handleLine(const std::string& line) {
  const nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
  // With exceptions turned off, parse returns a discarded value for malformed text. That is no
  // object, and neither is valid JSON such as a bare number, so both are kept as notes.
  if (!message.is_object()) {
    outcome.notes.push_back("unreadable message from the test process: " + line);
    return;
  }
  // The first key that matches with the expected type decides. An object that matches no branch is
  // ignored without a note.
  if (auto found = message.find("step"); found != message.end() && found->is_string()) {
    outcome.lastStep = found->get<std::string>();
    // Calls are counted within a step, so a new step starts again at zero with no last call.
    outcome.lastCall.clear();
    outcome.callsInStep = 0;
  } else if (auto found = message.find("call"); found != message.end() && found->is_string()) {
    outcome.lastCall = found->get<std::string>();
    outcome.lastCallReturned = false;
    ++outcome.callsInStep;
  } else if (message.contains("back")) {
    outcome.lastCallReturned = true;
  } else if (auto found = message.find("failure"); found != message.end() && found->is_string()) {
    outcome.failures.add(found->get<std::string>());
  } else if (auto found = message.find("again"); found != message.end() && found->is_array() && found->size() == 2 &&
                                                 (*found)[0].is_number_integer() && (*found)[1].is_number_integer()) {
    // Undoes the writer's mapping: -1, like any negative number, becomes npos again.
    const auto place = [](int64_t value) { return value < 0 ? ProblemTally::npos : static_cast<size_t>(value); };
    outcome.failures.again(place((*found)[0].get<int64_t>()), place((*found)[1].get<int64_t>()));
  } else if (auto found = message.find("note"); found != message.end() && found->is_string()) {
    outcome.notes.push_back(found->get<std::string>());
  } else if (auto found = message.find("figures"); found != message.end() && found->is_object()) {
    for (const auto& [key, value] : found->items()) {
      const auto figure = figureFromKey(key);
      // Unknown keys are passed over, and so is null, which is what the JSON library writes for a
      // NaN or infinite value.
      if (figure && value.is_number()) outcome.figures.add(*figure, value.get<double>());
    }
  } else if (auto found = message.find("stopRun"); found != message.end() && found->is_string()) {
    outcome.stopsRun = found->get<std::string>();
  } else if (auto found = message.find("skip"); found != message.end() && found->is_string()) {
    outcome.skipReason = found->get<std::string>();
    // Comes in the same object as the reason, so it is read here and has no branch of its own.
    outcome.skippedAsTooSlow = message.contains("tooSlow");
  } else if (auto found = message.find("environment"); found != message.end() && found->is_string()) {
    outcome.environmentProblem = found->get<std::string>();
  } else if (auto found = message.find("plan"); found != message.end() && found->is_array()) {
    for (const auto& name : *found)
      if (name.is_string()) outcome.plannedCases.push_back(name.get<std::string>());
  } else if (auto found = message.find("case"); found != message.end() && found->is_string()) {
    outcome.casesStarted.push_back(found->get<std::string>());
  } else if (auto found = message.find("fact"); found != message.end() && found->is_object()) {
    const auto key = found->find("key");
    const auto value = found->find("value");
    if (key != found->end() && key->is_string() && value != found->end() && value->is_string())
      outcome.facts[key->get<std::string>()] = value->get<std::string>();
  } else if (message.contains("finished")) {
    outcome.finished = true;
  }
}

}  // namespace validator
