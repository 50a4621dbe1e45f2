// The one way the tool's rooms below the command line report a failure: a
// function that can fail returns a Result<T>, which holds either its value or
// a Failure, the kind of failure and the one-line message a user reads
// ("cannot write out.png: No space left on device"). A caller that only
// passes the failure on returns it as it is (`return std::move(made).failure();`); one
// that acts on what went wrong asks `kind()`, never the message's text. The
// command line prints the message and exits with its status.
#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

// The kinds of failure that callers tell apart. Everything the system, a
// library, a started program or the user's text refused is `Failed`, its
// message saying why; the other kinds are what a caller answers differently.
enum class FailureKind {
  Failed,
  // A new file could not be made because a file of that name is there: the
  // caller may try another name.
  NameTaken,
  // A started program did not end within its deadline and was ended.
  TimedOut,
};

struct Failure {
  FailureKind kind = FailureKind::Failed;
  std::string message;
};

// A failure of kind Failed, or of `kind`, with `message`.
inline Failure fail(std::string message) { return Failure{FailureKind::Failed, std::move(message)}; }
inline Failure fail(FailureKind kind, std::string message) { return Failure{kind, std::move(message)}; }

template <typename T = void>
class [[nodiscard]] Result;

template <typename T>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::decay_t<T>, Failure>, "a Result holds a value or a Failure, not a Failure value");

 public:
  Result(T value) : held(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failed) : held(std::in_place_index<1>, std::move(failed)) {}

  bool ok() const { return held.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(held);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(held);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(held));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Failure& failure() const& {
    assert(!ok());
    return std::get<1>(held);
  }
  Failure&& failure() && {
    assert(!ok());
    return std::get<1>(std::move(held));
  }
  FailureKind kind() const { return failure().kind; }
  const std::string& message() const { return failure().message; }

 private:
  std::variant<T, Failure> held;
};

// A Result with no value, Result<>: success, or a Failure. (Not named
// Status: Xlib defines that as a macro.)
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failed) : failed(std::move(failed)), hasFailed(true) {}

  bool ok() const { return !hasFailed; }
  explicit operator bool() const { return ok(); }

  const Failure& failure() const& {
    assert(!ok());
    return failed;
  }
  Failure&& failure() && {
    assert(!ok());
    return std::move(failed);
  }
  FailureKind kind() const { return failure().kind; }
  const std::string& message() const { return failure().message; }

 private:
  Failure failed;
  bool hasFailed = false;
};

}  // namespace platform
