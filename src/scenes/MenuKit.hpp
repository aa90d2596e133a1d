// Small builders shared by the menu scenes and the result screens: a named
// child at a place, a sprite on it, a text label, a tappable button.
#pragma once

#include <string>

#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/ScreenAnchor.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"

namespace menukit {

// The dark purple of the panel frames and texts on the light panels.
inline constexpr gf::Color kInk{0.23f, 0.11f, 0.43f, 1};
inline constexpr gf::Color kWhite{1, 1, 1, 1};
inline constexpr gf::Color kGold{1, 0.86f, 0.4f, 1};

inline gf::GameObject& node(const std::string& name, gf::GameObject* parent, gf::Vec3 pos, float scale = 1) {
  gf::GameObject& o = gf::Engine::current().createObject(name, parent);
  o.transform.localPosition = pos;
  o.transform.localScale = {scale, scale, 1};
  return o;
}

inline gf::SpriteRenderer& sprite(gf::GameObject& o, const std::string& name, int sortOrder = 0) {
  auto& sr = o.addComponent<gf::SpriteRenderer>();
  sr.sprite = gf::Sprites::get(name);
  sr.sortOrder = sortOrder;
  return sr;
}

inline gf::TextLabel& label(gf::GameObject& o, const std::string& text, float size,
                            gf::Color color = kWhite) {
  auto& t = o.addComponent<gf::TextLabel>();
  t.text = text;
  t.size = size;
  t.color = color;
  return t;
}

// A sprite with a box hit area of the given size (local units).
inline gf::GameObject& button(const std::string& name, gf::GameObject* parent, gf::Vec3 pos,
                              const std::string& look, gf::Vec2 hit, float scale = 1,
                              gf::Vec2 hitOffset = {}) {
  gf::GameObject& o = node(name, parent, pos, scale);
  sprite(o, look);
  auto& box = o.addComponent<gf::BoxCollider2D>();
  box.size = hit;
  box.offset = hitOffset;
  return o;
}

// The whole screen, for backgrounds and the dimmer behind a panel.
inline constexpr float kScreenW = 6.74f;
inline constexpr float kScreenH = 12.0f;
// How far past the layout a dimmer's hit area reaches: wider than a 21:9
// screen held sideways, so no tap gets past it to a button at the screen's side.
inline constexpr float kPastAnyScreen = 4.5f;

// A background picture that covers a screen of any shape with mirrored copies.
inline gf::SpriteRenderer& backdrop(gf::GameObject& o, const std::string& name) {
  gf::SpriteRenderer& sr = sprite(o, name);
  sr.mirrorFill = true;
  return sr;
}

// Keeps `o` at its distance from an edge or a corner of the screen (-1 left or
// bottom, 1 right or top, 0 that axis stays).
inline gf::GameObject& anchor(gf::GameObject& o, gf::Vec2 edge) {
  o.addComponent<gf::ScreenAnchor>().edge = edge;
  return o;
}

}  // namespace menukit
