// Weak references to scene objects and their components. A reference is an
// index into the engine's object table plus the spawn number of the object that
// lived there, so it reads as empty once that object is removed, without any
// reference counting.
#pragma once

#include <cstdint>

namespace gf {

class GameObject;

struct ObjectId {
  std::uint32_t index = 0;  // 0 is never a live object
  std::uint32_t gen = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
};

// Looks up a live object; nullptr when the id is empty or its object was removed.
GameObject* resolveObject(ObjectId id);

// Weak reference to a scene object (T = GameObject) or to a component of one.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p);  // defined in GameObject.hpp, where objects are complete
  Ref(T& p) : Ref(&p) {}

  T* get() const {
    if (ptr_ == nullptr || resolveObject(id_) == nullptr) return nullptr;
    return ptr_;
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  ObjectId id() const { return id_; }
  void reset() { *this = Ref(); }

  // Two references are equal when they name the same live thing (or are both empty).
  friend bool operator==(const Ref& p, const Ref& q) { return p.get() == q.get(); }
  friend bool operator==(const Ref& p, const T* q) { return p.get() == q; }

 private:
  ObjectId id_{};
  T* ptr_ = nullptr;
};

using ObjRef = Ref<GameObject>;

}  // namespace gf
