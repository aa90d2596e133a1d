// Deferred calls of the stand-in service clients. Outside services answer
// later and in real time, so a call is due after a number of unscaled seconds
// (a paused game still receives its ads and sign-in answers). The glue objects
// and the service host poll the clock every frame; a call whose owner is gone
// (its token expired) is dropped.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace gf::ServiceClock {

// Unscaled seconds since the engine started (0 without an engine).
double now();
// Calls fn once `seconds` have passed. With an owner token, the call is
// dropped if every shared_ptr to the token is gone by then.
void after(double seconds, std::function<void()> fn);
void after(double seconds, std::function<void()> fn, std::weak_ptr<void> owner);
// Runs every call that is due, in the order they fell due (ties in the order
// they were made). Calls made while polling wait for the next poll.
void poll();
std::size_t pending();
void clear();

}  // namespace gf::ServiceClock
