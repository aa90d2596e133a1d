// Small builders shared by the menu scenes and the result screens: a named
// child at a place, a sprite on it, a text label, a tappable button.
#pragma once

#include <string>

#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/ScreenAnchor.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"
#include "platform/Translate.hpp"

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

// A word written on a picture, in the player's language: a child "Caption" at
// `pos`, shrunk to fit `width` when the language's word is long.
inline gf::TextLabel& caption(gf::GameObject& on, const std::string& text, gf::Vec3 pos, float size,
                              float width, gf::Color color = kWhite,
                              gf::Color shadow = {0.1f, 0.04f, 0.2f, 0.85f}) {
  gf::TextLabel& t = label(node("Caption", &on, pos), text, size, color);
  t.maxWidth = width;
  t.shadow = shadow;
  return t;
}

// The name of the world whose title picture `title` shows, written over it:
// the picture is the ribbon, the name is the player's language.
class WorldTitleText : public gf::Behaviour {
 public:
  gf::Ref<gf::TextLabel> text;
  void update() override { show(); }
  void show() {
    const auto* sr = gameObject().getComponent<gf::SpriteRenderer>();
    if (!text || !sr || !sr->sprite) return;
    static const char* const kNames[] = {gf::trLater("SUNNY MEADOW"), gf::trLater("SUNSET DUNES"),
                                         gf::trLater("FROST PEAKS")};
    static const gf::Color kColours[] = {{0.49f, 1, 0.54f, 1}, {1, 0.7f, 0.28f, 1}, {0.6f, 0.85f, 1, 1}};
    const std::string& name = sr->sprite->name;  // "ui/world2_title"
    if (name == shown_) return;
    shown_ = name;
    const std::size_t at = name.find("world");
    const int w = at == std::string::npos ? 0 : name[at + 5] - '1';
    if (w < 0 || w > 2) return;
    text->text = gf::tr(kNames[w]);
    text->color.r = kColours[w].r, text->color.g = kColours[w].g, text->color.b = kColours[w].b;
  }

 private:
  std::string shown_;  // the title picture the text was written for
};

inline void worldTitle(gf::GameObject& title) {
  auto& t = title.addComponent<WorldTitleText>();
  t.text = &caption(title, "", {0, 0, -0.01f}, 0.78f, 5.9f);
  t.show();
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
