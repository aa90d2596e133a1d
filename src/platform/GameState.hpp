// The game's shared state lives in static fields of its behaviours: they keep
// their values across scene loads, which is how one screen hands a game to the
// next. Each such field is enrolled here once, next to its definition, and the
// value it holds at that moment (the one the definition gives it) is kept as
// its start value. Putting the game back to a start is then one call, and no
// list of start values is written twice:
//
//   bool Touch::isPause = false;
//   const bool kept = gf::GameState::enroll(gf::Keep::Stage, Touch::isPause);
//
// Every field says how long it keeps its value (`Keep`):
// - `Run`: until a new run of the game starts in this process (a test, an
//   autoplayer game): the hand-overs between screens, loaded progress, records.
// - `Scene`: until the next scene loads; the engine puts these back before it
//   builds a scene (references into the last scene, its running steps).
// - `Stage`: until the next start of a play scene, a classic stage's included.
// - `Level`: until the next level of level mode starts; a classic stage keeps
//   them (its score runs on into the next stage).
// A fresh run puts back every field; a scene load the `Scene` ones; the start of
// a play scene the `Stage` ones, and the `Level` ones too in level mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace gf {

enum class Keep : std::uint8_t { Run, Scene, Stage, Level };

class GameState {
 public:
  // Enrolls `fields` with their values now as their start values. Returns true,
  // so that a translation unit can enroll its fields in a namespace-scope
  // initializer after their definitions.
  template <class... T>
  static bool enroll(Keep keep, T&... fields) {
    (add(keep, keeper(fields)), ...);
    return true;
  }
  // A state that is not a plain field (a cache, a store held by a function)
  // enrolls the call that puts it back.
  static bool enrollReset(Keep keep, std::function<void()> reset) {
    add(keep, std::move(reset));
    return true;
  }

  // Every enrolled field back at its start value: a fresh run of the game.
  static void startOver();
  // The fields that go back when a scene loads.
  static void sceneLoads();
  // The fields that go back when a play scene starts; those of a level too
  // when `level` (level mode).
  static void stageStarts(bool level);
  // How many fields are enrolled (for the tests).
  static std::size_t size();

 private:
  static void add(Keep keep, std::function<void()> reset);

  template <class T>
  static void put(T& to, const T& from) {
    if constexpr (std::is_array_v<T>) {
      for (std::size_t i = 0; i < std::extent_v<T>; ++i) put(to[i], from[i]);
    } else {
      to = from;
    }
  }
  // A copy of the field as it is now, and the call that puts it back.
  template <class T>
  static std::function<void()> keeper(T& field) {
    struct Box {
      T value;
    };
    auto start = std::make_shared<Box>();
    put(start->value, field);
    return [&field, start] { put(field, start->value); };
  }
};

}  // namespace gf
