// Scene objects and behaviours: hierarchy, transforms, activation.
#include "platform/GameObject.hpp"

#include <algorithm>
#include <cassert>

#include "platform/Engine.hpp"

namespace gf {

// Keeps the object tree, its cached activity and the wake-up of behaviours in step. Activity flows
// from parent to child through refreshHierarchy, and setActive and setParent refresh it before
// they ask the engine to fire enable changes. Transforms are stored relative to the parent, so
// world values are worked out on demand by climbing to the root. Tasks, delayed calls and starts
// are handed to the engine with the owning object.
Transform& Component::transform() const { return owner_->transform; }
const std::string& Component::name() const { return owner_->name(); }

void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  GameObject& obj = gameObject();
  // On an inactive object only the flag changes; no callback runs.
  if (!obj.activeInHierarchy() || obj.removed()) return;
  if (on) {
    if (!awoken_) {
      awoken_ = true;
      awake();
    }
    if (!enabledFired_) {
      // The flag is set before the callback, so a nested setEnabled call cannot fire onEnable
      // twice in a row.
      enabledFired_ = true;
      onEnable();
    }
    if (!started_) obj.engine().queueStart(obj);
  } else if (enabledFired_) {
    enabledFired_ = false;
    onDisable();
  }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

void Behaviour::startTask(Task task) { gameObject().engine().startTask(gameObject(), std::move(task)); }

void Behaviour::invoke(std::function<void()> fn, double seconds) {
  gameObject().engine().invoke(gameObject(), std::move(fn), seconds);
}

GameObject::GameObject(Engine& engine, std::string name, ObjectId id)
    : engine_(engine), name_(std::move(name)), id_(id) {}

GameObject::~GameObject() = default;

void GameObject::refreshHierarchy() {
  // Reads the parent's cached flag, so the parent must be up to date first; the recursion
  // therefore runs from the top down.
  hierActive_ = !removed_ && active_ && (parent_ == nullptr || parent_->hierActive_);
  for (GameObject* ch : children_) ch->refreshHierarchy();
}

void GameObject::setActive(bool on) {
  if (active_ == on || removed_) return;
  // Under an inactive parent the object stays inactive in the hierarchy whichever way its own flag
  // goes, so nothing is fired.
  const bool parentActive = parent_ == nullptr || parent_->activeInHierarchy();
  active_ = on;
  refreshHierarchy();
  if (parentActive) engine_.fireEnable(*this, on);
}

Affine GameObject::worldMatrix() const {
  Affine m = Affine::fromTRS(transform.localPosition, transform.localRotation.z, transform.localScale);
  // Each ancestor multiplies from the left, giving root * ... * parent * own.
  for (const GameObject* p = parent_; p != nullptr; p = p->parent_)
    m = Affine::fromTRS(p->transform.localPosition, p->transform.localRotation.z, p->transform.localScale) *
        m;
  return m;
}

Vec3 GameObject::worldPosition() const {
  const Affine m = worldMatrix();
  return {m.tx, m.ty, m.tz};
}

void GameObject::setWorldPosition(Vec3 p) {
  if (parent_ == nullptr) {
    transform.localPosition = p;
    return;
  }
  const Affine pm = parent_->worldMatrix();
  Vec2 local{};
  // When the parent's matrix cannot be inverted, the position stays as it was.
  if (!pm.inverseApply({p.x, p.y}, local)) return;
  // With a parent tz of 2 and sz of 2, world z 10 becomes local z 4.
  const float z = pm.sz != 0 ? (p.z - pm.tz) / pm.sz : transform.localPosition.z;
  transform.localPosition = {local.x, local.y, z};
}

void GameObject::setParent(GameObject* p) {
  if (p == parent_ || p == this) return;
  // A descendant as parent would close a ring, and climbs such as worldMatrix would never reach a
  // root.
  for (GameObject* a = p; a != nullptr; a = a->parent_)
    assert(a != this && "setParent: an object cannot become its own descendant");
  // Taken before the move, so a change between two active parents fires nothing. The local
  // transform is kept, so the world position may shift.
  const bool wasActive = activeInHierarchy();
  if (parent_ != nullptr) parent_->removeChild(this);
  parent_ = p;
  if (p != nullptr) p->children_.push_back(this);
  refreshHierarchy();
  const bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) engine_.fireEnable(*this, nowActive);
}

void GameObject::removeChild(GameObject* ch) {
  children_.erase(std::remove(children_.begin(), children_.end(), ch), children_.end());
}

// Inactive children are found too, and an empty path gives this object. The first child of a
// matching name is taken for good: if only a second "a" holds "b", "a/b" gives null.
GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* ch : cur->children_)
      if (!ch->removed_ && ch->name_ == part) {
        next = ch;
        break;
      }
    if (next == nullptr) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  flags_ |= c->componentFlags();
  // The raw pointer is taken before the move and stays valid, since moving a unique_ptr leaves the
  // component where it is.
  auto* b = dynamic_cast<Behaviour*>(c.get());
  components_.push_back(std::move(c));
  if (b == nullptr) return;
  behaviours_.push_back(b);
  // Outside a scene or template build a behaviour wakes as soon as it is added
  // to an active object; during a build the whole tree wakes once it is complete.
  engine_.awakeBehaviourIfReady(*this, *b);
}

}  // namespace gf
