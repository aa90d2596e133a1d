// Scene objects, components and behaviours.
//
// A GameObject has a name, an active flag, a parent and ordered children, a
// local transform (position, scale, rotation: 3 floats each; z is depth, lower z
// is nearer the viewer) and components. The engine owns every object; code holds
// plain pointers only within a frame and gf::Ref across frames.
//
// Behaviour lifecycle (see docs/ARCHITECTURE.md): awake when the object first
// becomes active in the hierarchy (after its scene or template is fully built),
// onEnable / onDisable, start once before the first update, update every frame,
// onDestroy when removed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Handle.hpp"
#include "platform/Math.hpp"
#include "platform/Task.hpp"

namespace gf {

class Engine;
class GameObject;

struct Transform {
  Vec3 localPosition{};
  Vec3 localScale{1, 1, 1};
  Vec3 localRotation{};  // Euler angles in degrees; only z turns a 2D picture
};

// What a component takes part in, so per-frame engine passes skip objects
// that have nothing for them without asking every component its type.
enum ComponentFlags : unsigned {
  kAnimatorComponent = 1u << 0,         // Animator
  kDrawnComponent = 1u << 1,            // SpriteRenderer, TextLabel
  kHitComponent = 1u << 2,              // Collider2D
  kAnimationPlayerComponent = 1u << 3,  // AnimationPlayer
  kClipComponent = 1u << 4,             // DrawClip
  kAnimatedComponent = kAnimatorComponent | kAnimationPlayerComponent,
};

class Component {
 public:
  virtual ~Component() = default;
  virtual unsigned componentFlags() const { return 0; }
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

class Behaviour : public Component {
 public:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDestroy() {}

  bool enabled() const { return enabled_; }
  // Enabling or disabling fires onEnable / onDisable when the object is active.
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  // start() has run.
  bool started() const { return started_; }

  // Starts a stepped task owned by this behaviour's object; it runs at once up
  // to its first wait.
  void startTask(Task task);
  // Calls fn after `seconds` of game time, unless the object is removed first.
  void invoke(std::function<void()> fn, double seconds);

 private:
  friend class GameObject;
  friend class Engine;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledFired_ = false;  // onEnable ran and no onDisable since
};

class GameObject {
 public:
  GameObject(Engine& engine, std::string name, ObjectId id);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  ObjectId id() const { return id_; }
  ObjRef ref() { return ObjRef(this); }
  bool removed() const { return removed_; }

  // Active flag of this object, and whether it and all its parents are active.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return hierActive_; }
  void setActive(bool on);

  Transform transform;
  Affine worldMatrix() const;
  Vec3 worldPosition() const;
  // Sets the local position so the object lands on the world point.
  void setWorldPosition(Vec3 p);

  GameObject* parent() const { return parent_; }
  // Re-parents; the local transform is kept as it is (not the world one).
  void setParent(GameObject* p);
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<GameObject*>& children() const { return children_; }
  // A direct child by name, or a path "a/b"; inactive children count too.
  GameObject* findChild(std::string_view path) const;

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* p = getComponent<T>()) return p;
    for (auto* ch : children_)
      if (auto* p = ch->getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

  Engine& engine() const { return engine_; }
  // The union of its components' ComponentFlags.
  unsigned componentFlags() const { return flags_; }

 private:
  friend class Engine;
  void attach(std::unique_ptr<Component> c);
  void removeChild(GameObject* ch);
  // Recomputes the cached hierarchy flag of this object and its descendants.
  void refreshHierarchy();

  Engine& engine_;
  std::string name_;
  ObjectId id_;
  bool active_ = true;
  bool hierActive_ = true;  // active_ of this object and all its parents, kept up to date
  bool removed_ = false;
  bool persistent_ = false;  // survives scene loads (root objects only)
  unsigned flags_ = 0;
  bool queuedForStart_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Behaviour*> behaviours_;
};

template <class T>
Ref<T>::Ref(T* p) {
  if (p == nullptr) return;
  ptr_ = p;
  if constexpr (std::is_same_v<T, GameObject>)
    id_ = p->id();
  else
    id_ = p->gameObject().id();
}

// An object template: a name and a recipe that builds the object tree (its
// components, fields and children) under a fresh root object.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef makeTemplate(std::string name, std::function<void(GameObject&)> build) {
  return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

}  // namespace gf
