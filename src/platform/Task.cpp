// Awaitables of stepped tasks: they record what the task waits for; the engine's
// task phase resumes it.
#include "Task.hpp"

#include "Engine.hpp"

namespace gf {

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
  Engine::current().noteSuspend(h, false, seconds);
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
  Engine::current().noteSuspend(h, true, 0);
}

}  // namespace gf
