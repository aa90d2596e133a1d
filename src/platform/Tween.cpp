// Tweens over game time. Each tween names its object by id, so it ends on its
// own once the object is removed; nothing holds a pointer across frames.
#include "platform/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace gf {

namespace Ease {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

float easeOutExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }

float easeInOutExpo(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (2 * t - 1));
  return 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
}

float easeInOutBack(float t) {
  const float s = kBack * 1.525f;
  t *= 2;
  if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
  t -= 2;
  return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float easeOutBack(float t) {
  t -= 1;
  return t * t * ((kBack + 1) * t + kBack) + 1;
}

float easeInOutQuad(float t) { return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t; }

using Curve = float (*)(float);

const std::map<std::string, Curve, std::less<>>& curves() {
  static const std::map<std::string, Curve, std::less<>> m = {
      {"linear", [](float t) { return t; }},
      {"easeInOutBack", easeInOutBack},
      {"easeInOutExpo", easeInOutExpo},
      {"easeOutExpo", easeOutExpo},
      {"easeInOutSine", [](float t) { return -0.5f * (std::cos(kPi * t) - 1); }},
      {"easeOutBack", easeOutBack},
      {"easeInQuad", [](float t) { return t * t; }},
      {"easeOutQuad", [](float t) { return -t * (t - 2); }},
      {"easeInOutQuad", easeInOutQuad},
  };
  return m;
}

}  // namespace

float apply(const std::string& name, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto it = curves().find(name);
  return it != curves().end() ? it->second(t) : easeOutExpo(t);
}

}  // namespace Ease

namespace Tween {
namespace {

// moveTo and moveAlongPath both drive the local position, so they are one kind:
// the later replaces the earlier instead of the two fighting over the object.
enum class Kind { Position, Scale };

struct Active {
  ObjectId obj;
  Kind kind;
  std::vector<Vec3> curve;  // Position/Scale: {from, to}; path: padded control points
  bool path = false;
  float duration = 0;
  float elapsed = 0;
  std::string ease;
};

struct State {
  std::vector<Active> tweens;  // in start order, so updates run in a fixed order
  std::map<std::string, std::vector<Vec3>> paths;
};

State& state() {
  static State s;
  return s;
}

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Catmull-Rom segment through b and c with neighbours a and d.
Vec3 catmullRom(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float u) {
  const float u2 = u * u, u3 = u2 * u;
  return ((a * -1 + b * 3 - c * 3 + d) * u3 + (a * 2 - b * 5 + c * 4 - d) * u2 + (c - a) * u + b * 2) * 0.5f;
}

// The path with one extra control point at each end, mirrored from the
// neighbouring point, so the curve starts and ends on the first and last points.
std::vector<Vec3> controlPoints(const std::vector<Vec3>& pts) {
  std::vector<Vec3> cp;
  cp.reserve(pts.size() + 2);
  cp.push_back(pts[0] + (pts[0] - pts[1]));
  cp.insert(cp.end(), pts.begin(), pts.end());
  cp.push_back(pts.back() + (pts.back() - pts[pts.size() - 2]));
  return cp;
}

// A point on the padded path: every section between two path points gets an
// equal share of the eased progress, so the object passes point i at i/(n-1).
// Progress outside 0..1 (back eases) extends the end sections.
Vec3 pathPoint(const std::vector<Vec3>& cp, float e) {
  const int sections = static_cast<int>(cp.size()) - 3;
  const int i = std::clamp(static_cast<int>(std::floor(e * sections)), 0, sections - 1);
  const float u = e * sections - i;
  return catmullRom(cp[i], cp[i + 1], cp[i + 2], cp[i + 3], u);
}

Vec3& property(GameObject& obj, Kind kind) {
  return kind == Kind::Position ? obj.transform.localPosition : obj.transform.localScale;
}

Vec3 valueAt(const Active& a, float e) {
  return a.path ? pathPoint(a.curve, e) : lerp(a.curve[0], a.curve[1], e);
}

Vec3 endValue(const Active& a) { return a.path ? a.curve[a.curve.size() - 2] : a.curve[1]; }

void remove(ObjectId id, Kind kind) {
  auto& v = state().tweens;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Active& a) { return a.obj == id && a.kind == kind; }),
          v.end());
}

void start(GameObject& obj, Active a) {
  remove(obj.id(), a.kind);
  if (a.duration <= 0) {  // no time to tween over: land at once
    property(obj, a.kind) = endValue(a);
    return;
  }
  state().tweens.push_back(std::move(a));
}

}  // namespace

void moveTo(GameObject& obj, Vec3 localTarget, float seconds, std::string ease) {
  start(obj, {obj.id(),
              Kind::Position,
              {obj.transform.localPosition, localTarget},
              false,
              seconds,
              0,
              std::move(ease)});
}

void scaleTo(GameObject& obj, Vec3 localTarget, float seconds, std::string ease) {
  start(obj,
        {obj.id(), Kind::Scale, {obj.transform.localScale, localTarget}, false, seconds, 0, std::move(ease)});
}

void definePath(const std::string& name, std::vector<Vec3> points) {
  state().paths[name] = std::move(points);
}

void moveAlongPath(GameObject& obj, const std::string& path, float seconds, std::string ease) {
  auto it = state().paths.find(path);
  if (it == state().paths.end() || it->second.empty()) return;
  const auto& pts = it->second;
  // The path starts at its first point: the object is put there at once.
  obj.transform.localPosition = pts.front();
  if (pts.size() == 1) {
    remove(obj.id(), Kind::Position);
    return;
  }
  start(obj, {obj.id(), Kind::Position, controlPoints(pts), true, seconds, 0, std::move(ease)});
}

void stop(GameObject& obj) {
  auto& v = state().tweens;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Active& a) { return a.obj == obj.id(); }), v.end());
}

bool running(GameObject& obj) {
  for (const auto& a : state().tweens)
    if (a.obj == obj.id()) return true;
  return false;
}

void advanceAll(float dt) {
  auto& v = state().tweens;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    Active& a = v[i];
    GameObject* obj = resolveObject(a.obj);
    if (obj == nullptr) continue;  // its object is gone, and the tween with it
    // A hidden object's tween waits, like every other motion of an inactive object.
    if (obj->activeInHierarchy()) {
      a.elapsed += dt;
      const bool done = a.elapsed >= a.duration;
      property(*obj, a.kind) = done ? endValue(a) : valueAt(a, Ease::apply(a.ease, a.elapsed / a.duration));
      if (done) continue;
    }
    if (keep != i) v[keep] = std::move(a);
    ++keep;
  }
  v.resize(keep);
}

void clearAll() { state().tweens.clear(); }

}  // namespace Tween
}  // namespace gf
