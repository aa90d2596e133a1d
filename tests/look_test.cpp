// What the player sees on the real screens: the service panels keep their
// buttons inside the frame and their round ends round, and the world 3 moon
// stands clear of the play screen's labels and digits.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/Sprite.hpp"
#include "platform/Text.hpp"
#include "platform/UiButton.hpp"
#include "progress/WorldData.hpp"
#include "scenes/ServicePanels.hpp"
#include "services/DS_CrossPlatformDialogs.hpp"
#include "standins/ServiceUi.hpp"
#include "support/MenuRig.hpp"

namespace {

using menutest::MenuRig;

struct Box {
  float x0, y0, x1, y1;
  bool inside(const Box& o, float slack = 1e-3f) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

gf::Vec2 scaleOf(const gf::GameObject& o) {
  const gf::Affine m = o.worldMatrix();
  return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)};
}

// The world box of an object's sprite.
Box spriteBox(const gf::GameObject& o) {
  const auto* sr = o.getComponent<gf::SpriteRenderer>();
  const gf::Vec2 s = scaleOf(o), p = o.worldPosition().xy();
  const float hw = sr->sprite->size.x * s.x / 2, hh = sr->sprite->size.y * s.y / 2;
  return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}

Box unionOfSprites(const gf::GameObject& root) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const gf::GameObject* o : root.children()) {
    if (!o->getComponent<gf::SpriteRenderer>()) continue;
    const Box s = spriteBox(*o);
    b = {std::min(b.x0, s.x0), std::min(b.y0, s.y0), std::max(b.x1, s.x1), std::max(b.y1, s.y1)};
  }
  return b;
}

void collect(gf::GameObject& o, std::vector<gf::GameObject*>& out) {
  out.push_back(&o);
  for (gf::GameObject* c : o.children()) collect(*c, out);
}

// Each kind of dialog the home screen's glue opens: one, two, three buttons.
TEST(PanelLooks, ButtonsStayInsideTheFrameAndTheirEndsStayRound) {
  MenuRig rig;
  rig.start("HomeScene");
  rig.seconds(1);
  auto* dialogs = rig.component<DS_CrossPlatformDialogs>();
  ASSERT_NE(dialogs, nullptr);
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const Case cases[] = {{"message", [&] { dialogs->Message("Title", "A message of a line or two."); }},
                        {"two buttons", [&] { dialogs->Dialog(); }},
                        {"three buttons", [&] { dialogs->ComplexDialog(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gf::ServiceUi::closeAll();
    c.open();
    rig.step(2);
    const gf::ServiceUi::PanelId top = gf::ServiceUi::topModal();
    ASSERT_NE(top, 0);
    gf::GameObject* root = ServiceHost::host->gameObject().findChild("ServicePanel" + std::to_string(top));
    ASSERT_NE(root, nullptr);
    gf::GameObject* body = root->findChild("ServicePanel");
    ASSERT_NE(body, nullptr);
    gf::GameObject* face = body->findChild("Face");
    ASSERT_NE(face, nullptr) << "the panel has a face inside its frame";
    const Box inner = unionOfSprites(*face);
    std::vector<gf::GameObject*> all;
    collect(*body, all);
    int buttons = 0;
    for (gf::GameObject* o : all) {
      // A picture with rounded or shaded content is never stretched out of
      // its proportions; only the plain fill is.
      if (const auto* sr = o->getComponent<gf::SpriteRenderer>();
          sr && sr->sprite && sr->sprite->name != "ui/fill") {
        const gf::Vec2 s = scaleOf(*o);
        EXPECT_NEAR(s.x / s.y, 1.0f, 0.01f) << o->name() << " " << sr->sprite->name;
      }
      if (o->getComponent<gf::UiButton>() == nullptr) continue;
      ++buttons;
      const auto* box = o->getComponent<gf::BoxCollider2D>();
      const gf::Vec2 p = o->worldPosition().xy(), s = scaleOf(*o);
      const Box hit{p.x - box->size.x * s.x / 2, p.y - box->size.y * s.y / 2, p.x + box->size.x * s.x / 2,
                    p.y + box->size.y * s.y / 2};
      EXPECT_TRUE(hit.inside(inner)) << o->name() << " spills over the frame: bottom " << hit.y0 << " below "
                                     << inner.y0;
    }
    EXPECT_GT(buttons, 0);
  }
}

// The bright disc of the moon in the world 3 background, in the picture's pixels.
struct Disc {
  float cx, cy, r;
};
Disc moonOfWorld3() {
  std::ifstream in(std::string(GEMFALL_SOURCE_DIR) + "/assets/sprites/bg/world3.svg");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string svg = ss.str();
  std::smatch m;
  const std::regex moon(R"re(<circle cx="([0-9.]+)" cy="([0-9.]+)" r="([0-9.]+)" fill="#fff6dc"/>)re");
  EXPECT_TRUE(std::regex_search(svg, m, moon));
  return {std::stof(m[1]), std::stof(m[2]), std::stof(m[3])};
}

// The moon of world 3 is behind no label, digit or button of the play
// screen, and behind neither the title nor the back button of the level map.
TEST(WorldLooks, TheWorld3MoonStandsClearOfTheScreensInFrontOfIt) {
  const Disc d = moonOfWorld3();
  struct Case {
    const char* scene;
    std::vector<const char*> inFront;
  };
  const Case cases[] = {{"PlayScene", {"LevelLabel", "ScoreLabel", "BestLabel", "pause"}},
                        {"MapSelect", {"title", "btn_back"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    MenuRig rig;
    WorldData::world = 2;
    if (std::string(c.scene) == "PlayScene")
      rig.playLevel(199);
    else
      rig.start("MapSelect");
    rig.seconds(3);
    gf::GameObject* bg = rig.find(std::string(c.scene) == "PlayScene" ? "BackGround" : "bg");
    ASSERT_NE(bg, nullptr);
    const auto* sr = bg->getComponent<gf::SpriteRenderer>();
    ASSERT_EQ(sr->sprite->name, "bg/world3");
    const Box pic = spriteBox(*bg);
    const float perPx = (pic.x1 - pic.x0) / 674.0f;
    const float mx = pic.x0 + d.cx * perPx, my = pic.y1 - d.cy * perPx, mr = d.r * perPx;
    const Box moon{mx - mr, my - mr, mx + mr, my + mr};
    for (const char* name : c.inFront) {
      gf::GameObject* o = rig.find(name);
      ASSERT_NE(o, nullptr) << name;
      std::vector<gf::GameObject*> parts;
      collect(*o, parts);
      for (gf::GameObject* p : parts) {
        Box b{};
        if (p->getComponent<gf::SpriteRenderer>() && p->getComponent<gf::SpriteRenderer>()->sprite) {
          b = spriteBox(*p);
        } else if (const auto* t = p->getComponent<gf::TextLabel>(); t && !t->text.empty()) {
          // A line of text: about 0.6 of its height a character.
          const gf::Vec2 s = scaleOf(*p), q = p->worldPosition().xy();
          const float hw = 0.3f * t->size * s.y * static_cast<float>(t->text.size()), hh = t->size * s.y / 2;
          b = {q.x - hw, q.y - hh, q.x + hw, q.y + hh};
        } else {
          continue;
        }
        EXPECT_FALSE(moon.overlaps(b)) << "the moon is behind " << p->name() << " of " << name;
      }
    }
  }
}

}  // namespace
