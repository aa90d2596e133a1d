// Awaitables of stepped tasks: they record what the task waits for; the engine's
// task phase resumes it.
#include "platform/Task.hpp"

#include "platform/Engine.hpp"

namespace gf {

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
  Engine::current().noteSuspend(h, false, seconds);
}

void NextFrame::await_suspend(Task::Handle h) const noexcept { Engine::current().noteSuspend(h, true, 0); }

}  // namespace gf
