#include "progress/FocusRing.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Physics.hpp"
#include "platform/Sprite.hpp"
#include "standins/ServiceUi.hpp"

namespace {
constexpr float kRingZ = -0.6f;        // in front of the button it frames
constexpr float kMargin = 1.15f;       // the ring stands a little outside the hit area
constexpr float kSpriteUnits = 0.51f;  // the ring's look at scale 1 (51 source pixels)

struct Step {
  gf::Key key;
  int dx, dy;
};
constexpr Step kSteps[] = {
    {gf::Key::Up, 0, 1}, {gf::Key::Down, 0, -1}, {gf::Key::Left, -1, 0}, {gf::Key::Right, 1, 0}};

bool tappable(const gf::GameObject* o) {
  if (o == nullptr || !o->activeInHierarchy()) return false;
  const auto* hit = o->getComponent<gf::Collider2D>();
  return hit != nullptr && hit->enabled;
}

gf::Vec2 centre(const gf::GameObject& o) {
  const auto* hit = o.getComponent<gf::Collider2D>();
  return o.worldMatrix().apply(hit ? hit->offset : gf::Vec2{});
}

// The hit area's size on the screen, in world units.
gf::Vec2 extent(const gf::GameObject& o) {
  const gf::Affine m = o.worldMatrix();
  const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  if (const auto* box = o.getComponent<gf::BoxCollider2D>()) return {box->size.x * sx, box->size.y * sy};
  if (const auto* disc = o.getComponent<gf::CircleCollider2D>())
    return {2 * disc->radius * sx, 2 * disc->radius * sy};
  return {0.5f, 0.5f};
}
}  // namespace

std::vector<gf::GameObject*> FocusRing::usable(const std::vector<gf::ObjRef>& list) {
  std::vector<gf::GameObject*> out;
  for (const gf::ObjRef& r : list)
    if (tappable(r.get())) out.push_back(r.get());
  return out;
}

void FocusRing::start() { ensureRing(); }

// The ring is an object of the scene; a ring of an object that outlives scene
// loads (the service panels) is made again in each scene.
void FocusRing::ensureRing() {
  if (ring_) return;
  gf::GameObject& ring = gameObject().engine().createObject(gameObject().name() + "FocusRing");
  ring.addComponent<gf::SpriteRenderer>().sprite = gf::Sprites::get(look);
  ring.setActive(false);
  ring_ = &ring;
}

// A screen that comes up while the player uses the keys shows its ring at once.
void FocusRing::onEnable() { shown_ = gf::Input::usingKeys(); }

void FocusRing::onDisable() {
  if (ring_) ring_->setActive(false);
}

void FocusRing::update() {
  if (!gf::Input::usingKeys()) shown_ = false;
  // A panel over the screen takes the keys from it.
  const bool mine = panels ? gf::ServiceUi::topModal() != 0 : gf::ServiceUi::topModal() == 0;
  // Keys that come back to this ring (a panel came up, or the one over the
  // screen closed) find it shown when the player is on the keys.
  if (mine && !mine_) shown_ = gf::Input::usingKeys();
  mine_ = mine;
  std::vector<gf::GameObject*> list = buttons ? buttons() : std::vector<gf::GameObject*>{};
  list.erase(std::remove_if(list.begin(), list.end(), [](gf::GameObject* o) { return !tappable(o); }),
             list.end());
  if (std::find(list.begin(), list.end(), focused_.get()) == list.end())
    focused_ = list.empty() ? nullptr : list.front();
  if (!mine || !gf::Input::usingKeys()) {
    if (ring_) ring_->setActive(false);
    return;
  }
  // Every key this ring acts on is used up, so one press never acts twice:
  // not on a panel and then on the screen under it that the panel's closing
  // uncovered, nor on a screen and then on the panel its button opened.
  const bool confirm = gf::Input::keyPressed(gf::Key::Confirm);
  if (!shown_) {
    // The first key press shows the ring on the first button; nothing else.
    for (const Step& s : kSteps) shown_ = shown_ || gf::Input::keyPressed(s.key);
    shown_ = shown_ || confirm;
    if (shown_) useKeys();
    place();
    return;
  }
  for (const Step& s : kSteps) {
    if (!gf::Input::keyPressed(s.key)) continue;
    gf::Input::useKey(s.key);
    if (gf::GameObject* next = nearest(list, s.dx, s.dy))
      focused_ = next;
    else if (beyond)
      beyond(s.key);
    break;
  }
  if (confirm && focused_ && press) {
    gf::Input::useKey(gf::Key::Confirm);
    press(*focused_);
  }
  place();
}

void FocusRing::useKeys() {
  for (const Step& s : kSteps) gf::Input::useKey(s.key);
  gf::Input::useKey(gf::Key::Confirm);
}

// The button lying most nearly on that side of the focused one: distance
// along the arrow, with sideways distance counting double.
gf::GameObject* FocusRing::nearest(const std::vector<gf::GameObject*>& list, int dx, int dy) const {
  const gf::GameObject* from = focused_.get();
  if (from == nullptr) return list.empty() ? nullptr : list.front();
  const gf::Vec2 f = centre(*from);
  gf::GameObject* best = nullptr;
  float bestScore = 1e9f;
  for (gf::GameObject* o : list) {
    if (o == from) continue;
    const gf::Vec2 c = centre(*o);
    const float along = (c.x - f.x) * dx + (c.y - f.y) * dy;
    const float side = std::fabs((c.x - f.x) * dy) + std::fabs((c.y - f.y) * dx);
    if (along <= 0.05f) continue;
    const float score = along + 2 * side;
    if (score < bestScore) {
      bestScore = score;
      best = o;
    }
  }
  return best;
}

void FocusRing::place() {
  ensureRing();
  gf::GameObject* ring = ring_.get();
  if (ring == nullptr) return;
  gf::GameObject* f = focused_.get();
  ring->setActive(shown_ && f != nullptr);
  if (!shown_ || f == nullptr) return;
  const gf::Vec2 c = centre(*f), size = extent(*f);
  ring->transform.localPosition = {c.x, c.y, f->worldPosition().z + kRingZ};
  ring->transform.localScale = {size.x * kMargin / kSpriteUnits, size.y * kMargin / kSpriteUnits, 1};
}
