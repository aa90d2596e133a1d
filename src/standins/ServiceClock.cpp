// Deferred calls on unscaled time, for the stand-in service clients.
#include "standins/ServiceClock.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Engine.hpp"

namespace gf::ServiceClock {

namespace {

// Keeps deferred callbacks in one process-wide list, each stamped with an absolute due time and a
// rising sequence number, until poll() takes out the due ones, sorts them and runs them.
struct Call {
  double at;
  std::uint64_t seq;
  std::function<void()> fn;
  // Tells a call made without an owner from one whose owner died, because an empty weak_ptr also
  // reports expired.
  bool guarded;
  std::weak_ptr<void> owner;
};

std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}
std::uint64_t g_seq = 0;

void add(double seconds, std::function<void()> fn, bool guarded, std::weak_ptr<void> owner) {
  calls().push_back({now() + std::max(0.0, seconds), g_seq++, std::move(fn), guarded, std::move(owner)});
}

}  // namespace

double now() { return Engine::exists() ? Engine::current().time().unscaledTime : 0.0; }

void after(double seconds, std::function<void()> fn) { add(seconds, std::move(fn), false, {}); }

void after(double seconds, std::function<void()> fn, std::weak_ptr<void> owner) {
  add(seconds, std::move(fn), true, std::move(owner));
}

void poll() {
  const double t = now();
  std::vector<Call> due;
  auto& all = calls();
  for (auto it = all.begin(); it != all.end();) {
    if (it->at <= t) {
      due.push_back(std::move(*it));
      it = all.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(),
            [](const Call& a, const Call& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
  // The due calls have already left the shared list, so a callback may use after() or clear()
  // without upsetting this loop.
  for (Call& c : due) {
    if (c.guarded && c.owner.expired()) continue;
    if (c.fn) c.fn();
  }
}

std::size_t pending() { return calls().size(); }

void clear() { calls().clear(); }

}  // namespace gf::ServiceClock
