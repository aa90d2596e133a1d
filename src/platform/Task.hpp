// Stepped tasks: C++20 coroutines resumed by the engine on the main thread.
// A task runs at once up to its first wait, then waits for seconds of scaled
// game time (frozen while the time scale is 0) or for one frame. The object it
// was started on owns it: removing the object, or unloading its scene, ends the
// task and destroys its frame (and so its locals) at the end of that frame.
//
// Write tasks as member functions returning gf::Task and take arguments by
// value: a reference held across a wait may dangle.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace gf {

class Task {
 public:
  struct promise_type {
    enum class Wait : std::uint8_t { None, Frame, Seconds };
    Wait wait = Wait::None;
    double wakeAt = 0;              // game time at which a Seconds wait is over
    std::uint64_t suspendFrame = 0;  // frame in which the task last suspended

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { destroy(); }

  // Hands the frame to the scheduler, which becomes its single owner.
  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Task(Handle h) : h_(h) {}
  void destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_{};
};

// Awaitable: suspend for `seconds` of scaled game time (a zero wait resumes on
// the next frame).
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Awaitable: suspend until the next frame's task phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double s) { return WaitSeconds{s}; }
inline NextFrame nextFrame() { return {}; }

}  // namespace gf
