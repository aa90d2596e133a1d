// The stand-in services' panels drawn over the game, and the service objects
// placed in each scene.
#include "scenes/ServicePanels.hpp"

#include <algorithm>
#include <sstream>

#include "board/GlobalConsts.hpp"
#include "platform/Camera.hpp"
#include "platform/Input.hpp"
#include "platform/Physics.hpp"
#include "platform/ScreenAnchor.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"
#include "platform/Translate.hpp"
#include "platform/UiButton.hpp"
#include "progress/FocusRing.hpp"
#include "progress/Sound.hpp"
#include "scenes/MenuKit.hpp"
#include "services/DS_AdMobAdvertisement.hpp"
#include "services/DS_CrossPlatformAdvertisement.hpp"
#include "services/DS_CrossPlatformCameraAndGallery.hpp"
#include "services/DS_CrossPlatformDialogs.hpp"
#include "services/DS_CrossPlatformGameService.hpp"
#include "services/DS_CrossPlatformSocial.hpp"
#include "services/DS_IntegrationFacebook.hpp"
#include "services/DS_UICrossPlatformGameServiceAuth.hpp"
#include "services/DS_VideoAdsAdvertisement.hpp"
#include "services/UIAdvertement.hpp"
#include "services/UILoadAdvertement.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceUi.hpp"

namespace ui = gf::ServiceUi;

gf::Ref<ServiceHost> ServiceHost::host;

namespace {

// ---------------------------------------------------------------- looks

// The panels are built from plain pictures of the game's set: the home
// background tinted black for the dimmer, the cream cell tile, tinted, for the
// banner strip, and a white square and disc from which the panel's rounded
// frame and its pill-shaped buttons are put together at any size (a stretched
// picture of a rounded tile would stretch and blur its corners).
constexpr const char* kDimLook = "bg/home";  // 674 x 1200 px, opaque
constexpr gf::Vec2 kDimLookSize{6.74f, 12.0f};
constexpr const char* kButtonLook = "cell/flash";  // 51 x 52 px
constexpr gf::Vec2 kButtonLookSize{0.51f, 0.52f};
constexpr const char* kFillLook = "ui/fill";  // 100 x 100 px, white to its edges
constexpr const char* kDiscLook = "ui/disc";  // 100 x 100 px, a white disc
constexpr gf::Vec2 kShapeLookSize{1.0f, 1.0f};
constexpr float kFrameWidth = 0.1f;   // the panel's outline
constexpr float kButtonEdge = 0.05f;  // a button's outline

constexpr float kScreenW = 6.74f, kScreenH = 12.0f;
constexpr float kPastAnyScreen = 4.5f;  // wider than a 21:9 screen held sideways
constexpr gf::Color kInk{0.23f, 0.11f, 0.43f, 1};
constexpr gf::Color kWhite{1, 1, 1, 1};
constexpr gf::Color kDim{0, 0, 0, 0.6f};
constexpr gf::Color kFrameTint{0.82f, 0.7f, 1.0f, 1};
constexpr gf::Color kFaceTint{0.42f, 0.24f, 0.8f, 1};

gf::Color buttonTint(ui::Style s) {
  switch (s) {
    case ui::Style::Positive:
      return {1.0f, 0.8f, 0.35f, 1};
    case ui::Style::Negative:
      return {0.78f, 0.78f, 0.85f, 1};
    case ui::Style::Neutral:
      return {0.6f, 0.82f, 1.0f, 1};
    case ui::Style::Destructive:
      return {1.0f, 0.5f, 0.5f, 1};
  }
  return kWhite;
}

gf::GameObject& node(const std::string& name, gf::GameObject* parent, gf::Vec3 pos) {
  gf::GameObject& o = gf::Engine::current().createObject(name, parent);
  o.transform.localPosition = pos;
  return o;
}

// A picture stretched to w x h world units on a child of its own, so texts on
// the parent keep their proportions.
gf::SpriteRenderer& stretched(gf::GameObject& parent, const char* look, gf::Vec2 lookSize, float w, float h,
                              gf::Color tint, float z = 0.05f) {
  gf::GameObject& o = node("look", &parent, {0, 0, z});
  o.transform.localScale = {w / lookSize.x, h / lookSize.y, 1};
  auto& sr = o.addComponent<gf::SpriteRenderer>();
  sr.sprite = gf::Sprites::get(look);
  sr.color = tint;
  return sr;
}

// A picture of w x h units at `pos` under `parent`.
void piece(gf::GameObject& parent, const char* look, gf::Vec2 pos, float w, float h, gf::Color tint) {
  gf::GameObject& o = node("look", &parent, {pos.x, pos.y, 0});
  o.transform.localScale = {w / kShapeLookSize.x, h / kShapeLookSize.y, 1};
  auto& sr = o.addComponent<gf::SpriteRenderer>();
  sr.sprite = gf::Sprites::get(look);
  sr.color = tint;
}

// A rounded rectangle of w x h with corners of radius r, in one opaque tint,
// on an object of its own at depth z: two crossed bars and a disc in each
// corner, each at its own proportions, so the corners stay round and sharp.
gf::GameObject& roundedRect(const std::string& name, gf::GameObject& parent, float w, float h, float r,
                            gf::Color tint, float z) {
  gf::GameObject& shape = node(name, &parent, {0, 0, z});
  r = std::min({r, w / 2, h / 2});
  // The discs first: the bars drawn over them hide the soft rim of each disc
  // inside the shape, so no seam shows.
  for (const float sx : {-1.0f, 1.0f})
    for (const float sy : {-1.0f, 1.0f})
      piece(shape, kDiscLook, {sx * (w / 2 - r), sy * (h / 2 - r)}, 2 * r, 2 * r, tint);
  piece(shape, kFillLook, {0, 0}, w, h - 2 * r, tint);
  piece(shape, kFillLook, {0, 0}, w - 2 * r, h, tint);
  return shape;
}

gf::TextLabel& text(gf::GameObject& o, const std::string& s, float size, gf::Color color,
                    gf::TextLabel::Align align = gf::TextLabel::Align::Center, bool bold = false) {
  auto& t = o.addComponent<gf::TextLabel>();
  t.text = s;
  t.size = size;
  t.color = color;
  t.align = align;
  t.bold = bold;
  return t;
}

// How many columns a text takes: a letter one, a CJK character (which is about
// as wide as two) two.
std::size_t columns(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;  // inside a character
    n += c >= 0xE3 ? 2 : 1;            // U+3000 and up: CJK
  }
  return n;
}

// The bytes of the first characters of `s` that fill at most `width` columns
// (at least one character).
std::size_t prefixFor(const std::string& s, std::size_t width) {
  std::size_t cols = 0, i = 0;
  while (i < s.size()) {
    std::size_t next = i + 1;
    while (next < s.size() && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) ++next;
    cols += static_cast<unsigned char>(s[i]) >= 0xE3 ? 2 : 1;
    if (cols > width && i > 0) break;
    i = next;
  }
  return i;
}

// Breaks text into lines of at most `width` columns, at spaces where it can,
// inside a word (never inside a character) where it must: CJK has no spaces.
std::vector<std::string> wrap(const std::string& s, std::size_t width) {
  std::vector<std::string> out;
  std::istringstream paragraphs(s);
  std::string para;
  while (std::getline(paragraphs, para)) {
    std::istringstream words(para);
    std::string word, line;
    while (words >> word) {
      if (!line.empty() && columns(line) + 1 + columns(word) > width) out.push_back(std::exchange(line, {}));
      while (columns(line) + (line.empty() ? 0 : 1) + columns(word) > width) {
        if (!line.empty()) out.push_back(std::exchange(line, {}));
        const std::size_t cut = prefixFor(word, width);
        if (cut >= word.size()) break;
        out.push_back(word.substr(0, cut));
        word.erase(0, cut);
      }
      line += (line.empty() ? "" : " ") + word;
    }
    out.push_back(line);
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
  return s;
}

// The characters of a line of text `size` high that fit into `width` units.
std::size_t fit(float width, float size) {
  return static_cast<std::size_t>(std::max(8.0f, width / (0.52f * size)));
}

// ---------------------------------------------------------------- panel views

// Holds the screen: every tap lands on it instead of the scene behind.
void dimmer(gf::GameObject& parent) {
  gf::GameObject& dim = node("ServicePanelBlock", &parent, {0, 0, 0});
  stretched(dim, kDimLook, kDimLookSize, kScreenW * 1.05f, kScreenH * 1.05f, kDim, 0).mirrorFill = true;
  // Past the layout to the edges of the widest screen, held sideways too.
  dim.addComponent<gf::BoxCollider2D>().size = {kScreenW * kPastAnyScreen, kScreenH * kPastAnyScreen};
}

// A pill of w x h: round ends, a dark outline.
void pill(gf::GameObject& o, float w, float h, gf::Color tint) {
  roundedRect("Edge", o, w, h, h / 2, kInk, 0.06f);
  roundedRect("Face", o, w - 2 * kButtonEdge, h - 2 * kButtonEdge, h / 2 - kButtonEdge, tint, 0.05f);
}

void panelButton(gf::GameObject& parent, ui::PanelId id, const ui::Button& b, gf::Vec3 pos, float w,
                 float h) {
  gf::GameObject& o = node(b.label, &parent, pos);
  pill(o, w, h, buttonTint(b.style));
  // The button keeps its English name: presses and the back key find it by that.
  text(o, gf::tr(b.label), 0.3f, kInk, gf::TextLabel::Align::Center, true).maxWidth = w - 0.3f;
  o.addComponent<gf::BoxCollider2D>().size = {w, h};
  auto& click = o.addComponent<gf::UiButton>();
  const std::string label = b.label;
  click.onClick = [id, label] { ui::press(id, label); };
}

void bannerView(gf::GameObject& parent, ui::PanelId id, const ui::Panel& p) {
  constexpr float kStripH = 0.8f;
  gf::GameObject& strip = node("AdBanner", &parent, {0, -kScreenH / 2 + kStripH / 2, 0});
  strip.addComponent<gf::ScreenAnchor>().edge = {0, -1};
  stretched(strip, kButtonLook, kButtonLookSize, kScreenW, kStripH, {0.92f, 0.92f, 0.95f, 1});
  text(strip, gf::tr(p.message.empty() ? p.title : p.message), 0.26f, kInk).maxWidth = kScreenW - 1.0f;
  gf::GameObject& tag = node("AdTag", &strip, {-kScreenW / 2 + 0.3f, 0.22f, -0.01f});
  text(tag, gf::tr("Ad"), 0.2f, {0.8f, 0.3f, 0.1f, 1}, gf::TextLabel::Align::Center, true);
  if (p.buttons.empty()) return;
  strip.addComponent<gf::BoxCollider2D>().size = {kScreenW, kStripH};
  const std::string label = p.buttons.front().label;
  strip.addComponent<gf::UiButton>().onClick = [id, label] { ui::press(id, label); };
}

void preloaderView(gf::GameObject& parent, const ui::Panel& p) {
  dimmer(parent);
  gf::GameObject& label = node("Preloader", &parent, {0, 0, -0.2f});
  text(label, gf::tr(p.title.empty() ? std::string(gf::trLater("Please wait")) : p.title), 0.45f, kWhite,
       gf::TextLabel::Align::Center, true)
      .maxWidth = kScreenW - 0.4f;
}

void dialogView(gf::GameObject& parent, ui::PanelId id, const ui::Panel& p) {
  const bool ad = p.kind == ui::Kind::Ad;
  const float w = ad ? 6.2f : 5.8f;
  const float inner = w - 0.6f;
  const auto message = wrap(gf::tr(p.message), fit(inner, 0.28f));
  std::vector<std::string> lines;
  for (const auto& l : p.lines)
    for (const auto& part : wrap(gf::tr(l), fit(inner, 0.28f))) lines.push_back(part);

  // Two buttons a row, one when a label is long; the rows stand clear of the
  // frame at the bottom.
  const bool wide = std::any_of(p.buttons.begin(), p.buttons.end(),
                                [](const ui::Button& b) { return columns(gf::tr(b.label)) > 13; });
  const int perRow = wide || p.buttons.size() == 1 ? 1 : 2;
  const int rows = static_cast<int>((p.buttons.size() + perRow - 1) / perRow);
  const float buttonW = perRow == 1 ? std::min(inner, 4.6f) : (inner - 0.3f) / 2, buttonH = 0.7f,
              rowH = 0.85f;

  const float titleH = 0.8f, lineH = 0.38f, gap = 0.25f;
  const float bottom = kFrameWidth + 0.3f;  // below the last row of buttons
  float h = 0.4f + titleH + message.size() * lineH + gap + lines.size() * lineH + (lines.empty() ? 0 : gap) +
            rows * rowH + bottom;
  if (ad) h = std::max(h, 6.5f);
  h = std::min(h, kScreenH - 0.6f);

  dimmer(parent);
  gf::GameObject& body = node("ServicePanel", &parent, {0, 0, -0.1f});
  roundedRect("Frame", body, w, h, 0.4f, kFrameTint, 0.07f);
  roundedRect("Face", body, w - 2 * kFrameWidth, h - 2 * kFrameWidth, 0.4f - kFrameWidth, kFaceTint, 0.06f);

  float y = h / 2 - 0.4f - titleH / 2;
  gf::GameObject& title = node("Title", &body, {0, y, -0.1f});
  text(title, gf::tr(p.title), ad ? 0.5f : 0.42f, kWhite, gf::TextLabel::Align::Center, true).maxWidth =
      inner;
  y -= titleH / 2 + lineH / 2;
  if (!message.empty()) {
    gf::GameObject& m = node("Message", &body, {0, y - (message.size() - 1) * lineH / 2, -0.1f});
    text(m, joined(message), 0.28f, kWhite).maxWidth = inner;
    y -= message.size() * lineH + gap;
  }
  if (!lines.empty()) {
    gf::GameObject& l = node("Lines", &body, {-inner / 2, y - (lines.size() - 1) * lineH / 2, -0.1f});
    text(l, joined(lines), 0.28f, {1, 0.93f, 0.7f, 1}, gf::TextLabel::Align::Left).maxWidth = inner;
  }
  float by = -h / 2 + bottom + rowH / 2 + (rows - 1) * rowH;
  for (std::size_t i = 0; i < p.buttons.size(); ++i) {
    const int col = static_cast<int>(i) % perRow;
    const float x = perRow == 1 ? 0 : (col == 0 ? -1 : 1) * (buttonW / 2 + 0.15f);
    panelButton(body, id, p.buttons[i], {x, by, -0.2f}, buttonW, buttonH);
    if (col == perRow - 1) by -= rowH;
  }
}

// ---------------------------------------------------------------- scene objects

// Builds an object with everything wired before its behaviours wake.
template <class F>
gf::GameObject& assemble(const std::string& name, gf::GameObject* parent, gf::Vec3 pos, F&& build) {
  gf::GameObject& o = node(name, parent, pos);
  o.setActive(false);
  build(o);
  o.setActive(true);
  return o;
}

template <class T>
T& glue(const std::string& name) {
  T* out = nullptr;
  assemble(name, nullptr, {}, [&](gf::GameObject& o) { out = &o.addComponent<T>(); });
  return *out;
}

gf::GameObject& smallButton(const std::string& name, gf::GameObject* parent, gf::Vec3 pos,
                            const std::string& caption, gf::Vec2 size) {
  gf::GameObject& o = node(name, parent, pos);
  pill(o, size.x, size.y, buttonTint(ui::Style::Positive));
  gf::GameObject& label = node("Text", &o, {0, 0, -0.01f});
  text(label, gf::tr(caption), 0.26f, kInk, gf::TextLabel::Align::Center, true).maxWidth = size.x - 0.2f;
  o.addComponent<gf::BoxCollider2D>().size = size;
  o.addComponent<gf::UiButton>();
  return o;
}

// Top left of the home screen: the player's picture and names, and the
// sign-in button.
void placeSignInStrip() {
  assemble("SignIn", nullptr, {-1.0f, 5.45f, 0}, [](gf::GameObject& strip) {
    gf::GameObject& avatar = node("Avatar", &strip, {-1.95f, 0, 0});
    avatar.transform.localScale = {0.25f, 0.25f, 1};
    auto& picture = avatar.addComponent<gf::SpriteRenderer>();
    picture.visible = false;
    gf::GameObject& loader = node("AvatarLoader", &strip, {-1.95f, 0, -0.01f});
    text(loader, "...", 0.3f, kWhite, gf::TextLabel::Align::Center, true);
    loader.setActive(false);
    gf::GameObject& name = node("UserName", &strip, {-1.55f, 0.17f, 0});
    gf::GameObject& alias = node("UserAlias", &strip, {-1.55f, -0.12f, 0});
    gf::GameObject& id = node("UserId", &strip, {-1.55f, -0.36f, 0});
    // Tall enough to the touch on a phone (44 CSS px and more), like the menu's buttons.
    gf::GameObject& connect =
        smallButton("Connect", &strip, {1.55f, 0, 0}, gf::trLater("Sign In"), {1.5f, 0.66f});
    connect.getComponent<gf::BoxCollider2D>()->size = {1.7f, 0.9f};

    auto& auth = strip.addComponent<DS_UICrossPlatformGameServiceAuth>();
    auth.m_userName = &text(name, "", 0.26f, kWhite, gf::TextLabel::Align::Left, true);
    auth.m_userAlias = &text(alias, "", 0.2f, kWhite, gf::TextLabel::Align::Left);
    auth.m_userId = &text(id, "", 0.16f, {1, 1, 1, 0.7f}, gf::TextLabel::Align::Left);
    auth.m_userAvatar = &picture;
    auth.m_userAvatarLoader = &loader;
    auth.m_connect = connect.getComponent<gf::UiButton>();
  });
}

// Top right of the home screen: the leaderboard button, on UIAdvertement.
void placeLeaderboardButton() {
  assemble("UIAdvertement", nullptr, {}, [](gf::GameObject& root) {
    auto& handlers = root.addComponent<UIAdvertement>();
    gf::GameObject& b = node("leaderboard", &root, {2.75f, 5.3f, 0});
    b.transform.localScale = {0.75f, 0.75f, 1};
    auto& sr = b.addComponent<gf::SpriteRenderer>();
    sr.sprite = gf::Sprites::get("ui/btn_leaderboard");
    b.addComponent<gf::BoxCollider2D>().size = {1.1f, 1.4f};
    auto& click = b.addComponent<gf::UiButton>();
    click.normalSprite = sr.sprite;
    click.pressedSprite = gf::Sprites::get("ui/btn_leaderboard_pressed");
    menukit::caption(b, gf::tr("SCORES"), {0, -0.56f, -0.01f}, 0.27f, 1.2f);
    const gf::Ref<UIAdvertement> target(&handlers);
    click.onClick = [target] {
      Sound::click();
      if (target) target->OnclickLeadeboard();
    };
  });
}

}  // namespace

// ---------------------------------------------------------------- host

void ServiceHost::awake() {
  if (host && host.get() != this) {
    gf::destroy(&gameObject());
    return;
  }
  host = this;
  gameObject().engine().dontDestroyOnLoad(&gameObject());
  follow();
}

void ServiceHost::follow() {
  const gf::Camera& cam = gf::Camera::main();
  transform().localPosition = {cam.position.x, cam.position.y, kPanelZ};
  const float s = cam.orthoSize / 6.0f;
  transform().localScale = {s, s, 1};
}

void ServiceHost::update() {
  gf::ServiceClock::poll();
  // A panel that holds the screen takes the back key from the game.
  if (gf::Input::backPressed() && ui::topModal() != 0) {
    ui::back();
    gameObject().engine().input().backPressed = false;
  }
  follow();
  if (shown_ != ui::revision()) rebuild();
}

void ServiceHost::rebuild() {
  shown_ = ui::revision();
  const std::vector<gf::GameObject*> old = gameObject().children();
  for (gf::GameObject* c : old) gf::destroy(c);
  int layer = 0;
  for (ui::PanelId id : ui::openIds()) {
    const ui::Panel* p = ui::get(id);
    if (p == nullptr) continue;
    gf::GameObject& root = node("ServicePanel" + std::to_string(id), &gameObject(), {0, 0, -1.0f * layer++});
    switch (p->kind) {
      case ui::Kind::Banner:
        bannerView(root, id, *p);
        break;
      case ui::Kind::Preloader:
        preloaderView(root, *p);
        break;
      default:
        dialogView(root, id, *p);
        break;
    }
  }
}

// Keys and controllers on the panel that holds the screen: its buttons, in
// the order the panel lists them, pressed as a tap presses them.
void panelFocus(ServiceHost& host) {
  auto& focus = host.gameObject().addComponent<FocusRing>();
  focus.panels = true;
  focus.buttons = [h = gf::Ref<ServiceHost>(&host)] {
    std::vector<gf::GameObject*> list;
    ServiceHost* sh = h.get();
    const ui::PanelId top = ui::topModal();
    gf::GameObject* root =
        sh && top != 0 ? sh->gameObject().findChild("ServicePanel" + std::to_string(top)) : nullptr;
    if (root == nullptr) return list;
    std::vector<gf::GameObject*> open = {root};
    while (!open.empty()) {
      gf::GameObject* o = open.back();
      open.pop_back();
      if (o->getComponent<gf::UiButton>() != nullptr) list.push_back(o);
      const auto kids = o->children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) open.push_back(*it);
    }
    return list;
  };
  focus.press = [](gf::GameObject& b) {
    if (auto* button = b.getComponent<gf::UiButton>(); button != nullptr && button->onClick)
      button->onClick();
  };
}

ServiceHost& ensureServiceHost() {
  if (ServiceHost* h = ServiceHost::host.get()) return *h;
  ServiceHost& host = glue<ServiceHost>("Services");
  panelFocus(host);
  return host;
}

void placeServiceObjects(const std::string& sceneName) {
  ensureServiceHost();
  glue<DS_AdMobAdvertisement>("AdMob");
  if (sceneName == GlobalConsts::SCENE_LOADING || sceneName == GlobalConsts::SCENE_HOME)
    glue<DS_CrossPlatformAdvertisement>("CrossPlatformAds");
  if (sceneName == GlobalConsts::SCENE_HOME) {
    glue<UILoadAdvertement>("LoadAdvertement");
    glue<DS_IntegrationFacebook>("FacebookIntegration");
    glue<DS_CrossPlatformGameService>("GameService");
    glue<DS_CrossPlatformDialogs>("Dialogs");
    glue<DS_CrossPlatformSocial>("Sharing");
    glue<DS_CrossPlatformCameraAndGallery>("CameraAndGallery");
    placeLeaderboardButton();
    placeSignInStrip();
  } else if (sceneName == GlobalConsts::SCENE_WORD_SELECT || sceneName == GlobalConsts::SCENE_MAP_SELECT) {
    glue<UILoadAdvertement>("LoadAdvertement");
  } else if (sceneName == GlobalConsts::SCENE_PLAY) {
    glue<DS_VideoAdsAdvertisement>("VideoAds");
    glue<DS_CrossPlatformGameService>("GameService");
  }
}
