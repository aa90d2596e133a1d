// Scene drawing shared by the window and the headless backends.
#include "Renderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Camera.hpp"
#include "Engine.hpp"
#include "ImageFile.hpp"
#include "Input.hpp"
#include "Log.hpp"
#include "Sprite.hpp"
#include "Text.hpp"

namespace gf {
namespace {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::size_t kTextCacheSize = 256;
constexpr int kMaxTextPixels = 256;  // larger text is drawn stretched
constexpr int kTextureLimit = 4096;
// An SVG is rasterized at twice the on-screen density, and again once the
// window's density has moved this far from the one it was rasterized for.
constexpr float kSvgOversample = 2.0f;
constexpr float kRerasterRatio = 1.3f;

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

bool isSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".svg";
}

// Height of the unit square's y axis after the object's world transform.
float worldScaleY(const Affine& m) { return std::sqrt(m.c * m.c + m.d * m.d); }

SDL_Texture* textureFrom(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

}  // namespace

// ---- letterbox

Letterbox Letterbox::fit(int outputW, int outputH) {
  Letterbox b;
  b.scale = std::max(0.0f, std::min(static_cast<float>(outputW) / Screen::kWidth,
                                    static_cast<float>(outputH) / Screen::kHeight));
  b.offsetX = (static_cast<float>(outputW) - Screen::kWidth * b.scale) * 0.5f;
  b.offsetY = (static_cast<float>(outputH) - Screen::kHeight * b.scale) * 0.5f;
  return b;
}

SDL_FPoint Letterbox::toOutput(Vec2 l) const {
  return {offsetX + l.x * scale, offsetY + (Screen::kHeight - l.y) * scale};
}

Vec2 Letterbox::toLogical(float outX, float outY) const {
  if (scale <= 0) return {};
  return {(outX - offsetX) / scale, Screen::kHeight - (outY - offsetY) / scale};
}

SDL_Rect Letterbox::viewport() const {
  const int x = static_cast<int>(std::lround(offsetX)), y = static_cast<int>(std::lround(offsetY));
  return {x, y, static_cast<int>(std::lround(offsetX + Screen::kWidth * scale)) - x,
          static_cast<int>(std::lround(offsetY + Screen::kHeight * scale)) - y};
}

// ---- renderer

struct Renderer::Item {
  GameObject* obj;
  const SpriteRenderer* sprite;  // one of sprite / label is set
  const TextLabel* label;
  float depth;
  int sortOrder;
  std::size_t seq;  // creation order, then component order
};

std::size_t Renderer::TextKeyHash::operator()(const TextKey& k) const {
  return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.px) << 3) ^
         (static_cast<std::size_t>(k.align) << 1) ^ (k.bold ? 1u : 0u);
}

Renderer::Renderer(SDL_Renderer* r) : r_(r) {
  SDL_RendererInfo info{};
  maxTexture_ = kTextureLimit;
  if (SDL_GetRendererInfo(r_, &info) == 0) {
    if (info.max_texture_width > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_width);
    if (info.max_texture_height > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_height);
  }
  box_ = letterbox();
}

Renderer::~Renderer() {
  for (auto& [path, t] : textures_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  for (auto& [key, t] : texts_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  // Both slots hold the same face when only one of the files exists.
  if (fonts_[1] && fonts_[1] != fonts_[0]) TTF_CloseFont(fonts_[1]);
  if (fonts_[0]) TTF_CloseFont(fonts_[0]);
}

Letterbox Renderer::letterbox() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  return Letterbox::fit(w, h);
}

float Renderer::outputPixelsPerUnit() const { return Camera::main().pixelsPerUnit() * box_.scale; }

std::vector<Renderer::Item> Renderer::collect(Engine& engine) const {
  std::vector<Item> items;
  std::size_t seq = 0;
  for (GameObject* obj : engine.objects()) {
    if (!obj->activeInHierarchy()) {
      seq += obj->components().size();
      continue;
    }
    const float depth = obj->worldMatrix().tz;
    const auto* sr = obj->getComponent<SpriteRenderer>();
    for (const auto& c : obj->components()) {
      ++seq;
      if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) {
        if (s->visible && s->sprite) items.push_back({obj, s, nullptr, depth, s->sortOrder, seq});
      } else if (auto* t = dynamic_cast<const TextLabel*>(c.get())) {
        // A label sorts with the sprite of its own object (a caption on a button).
        if (t->visible && !t->text.empty())
          items.push_back({obj, nullptr, t, depth, sr ? sr->sortOrder : 0, seq});
      }
    }
  }
  std::sort(items.begin(), items.end(), [](const Item& p, const Item& q) {
    if (p.depth != q.depth) return p.depth > q.depth;  // farther first
    if (p.sortOrder != q.sortOrder) return p.sortOrder < q.sortOrder;
    return p.seq < q.seq;
  });
  return items;
}

void Renderer::draw(Engine& engine) {
  box_ = letterbox();
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  const SDL_Rect view = box_.viewport();
  if (view.w <= 0 || view.h <= 0) return;
  SDL_Color bg = toSdl(Camera::main().background);
  SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
  SDL_RenderFillRect(r_, &view);
  SDL_RenderSetClipRect(r_, &view);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  for (const Item& item : collect(engine)) {
    if (item.sprite)
      drawSprite(item);
    else
      drawText(item);
  }
  SDL_RenderSetClipRect(r_, nullptr);
}

void Renderer::drawSprite(const Item& item) {
  const SpriteRenderer& sr = *item.sprite;
  const Sprite& sprite = *sr.sprite;
  const Vec2 half = sprite.size * 0.5f;
  SDL_Texture* tex = spriteTexture(sprite);
  // A picture that cannot be found or read shows as a magenta box.
  const Color color = tex ? sr.color : Color{1, 0, 1, sr.color.a};
  drawQuad(tex, *item.obj, Vec2{-half.x, -half.y}, half, color, sr.flipX);
}

void Renderer::drawText(const Item& item) {
  const TextLabel& label = *item.label;
  const Affine m = item.obj->worldMatrix();
  const float px = label.size * worldScaleY(m) * outputPixelsPerUnit();
  if (!(px >= 1.0f)) return;
  const int size = std::min(kMaxTextPixels, static_cast<int>(std::lround(px)));
  const TextTexture* t = textTexture(label.text, size, label.bold, static_cast<int>(label.align));
  if (!t) return;
  // The texture is one line of `size` pixels tall per TextLabel::size.
  const float perPixel = label.size / static_cast<float>(size);
  const float w = static_cast<float>(t->w) * perPixel, h = static_cast<float>(t->h) * perPixel;
  float left = -w * 0.5f;
  if (label.align == TextLabel::Align::Left) left = 0;
  if (label.align == TextLabel::Align::Right) left = -w;
  drawQuad(t->tex, *item.obj, Vec2{left, -h * 0.5f}, Vec2{left + w, h * 0.5f}, label.color, false);
}

void Renderer::drawQuad(SDL_Texture* tex, const GameObject& obj, Vec2 lo, Vec2 hi, Color color, bool flipX) {
  if (color.a <= 0) return;
  const Affine m = obj.worldMatrix();
  const Camera& cam = Camera::main();
  const Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
  const SDL_FPoint uv[4] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
  const SDL_Color c = toSdl(color);
  SDL_Vertex v[5];
  for (int i = 0; i < 4; ++i) {
    v[i].position = box_.toOutput(cam.worldToScreen(m.apply(corners[i])));
    v[i].color = c;
    v[i].tex_coord = uv[i];
  }
  // Off-screen pictures (jewels waiting eleven rows above the board) are not
  // drawn at all: SDL's software rasterizer misbehaves on far-away triangles.
  float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, v[i].position.x);
    maxX = std::max(maxX, v[i].position.x);
    minY = std::min(minY, v[i].position.y);
    maxY = std::max(maxY, v[i].position.y);
  }
  if (!std::isfinite(minX + maxX + minY + maxY)) return;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(r_, &outW, &outH);
  if (maxX < 0 || maxY < 0 || minX > static_cast<float>(outW) || minY > static_cast<float>(outH)) return;
  // Always four triangles around the centre: SDL's software renderer turns two
  // triangles that form a screen-aligned rectangle into a scaled copy, which
  // loses a quarter turn of the texture and crashes on large pictures.
  v[4].position = {(v[0].position.x + v[2].position.x) * 0.5f, (v[0].position.y + v[2].position.y) * 0.5f};
  v[4].color = c;
  v[4].tex_coord = {0.5f, 0.5f};
  static const int kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
  SDL_RenderGeometry(r_, tex, v, 5, kFan, 12);
}

// ---- pictures

SDL_Texture* Renderer::spriteTexture(const Sprite& sprite) {
  if (sprite.path.empty()) return nullptr;
  Texture& t = textures_[sprite.path];
  if (t.failed) return nullptr;
  const bool svg = isSvg(sprite.path);
  const float want = outputPixelsPerUnit() / 100.0f * kSvgOversample;
  if (t.tex && svg && (want > t.rasterScale * kRerasterRatio || want * kRerasterRatio < t.rasterScale)) {
    SDL_DestroyTexture(t.tex);
    t.tex = nullptr;
  }
  if (t.tex) return t.tex;
  t.tex = rasterize(sprite, want);
  t.rasterScale = want;
  if (!t.tex) {
    t.failed = true;
    Log::line("cannot draw sprite " + sprite.name + " (" + sprite.path + "): " + SDL_GetError());
  }
  return t.tex;
}

SDL_Texture* Renderer::rasterize(const Sprite& sprite, float scale) {
  if (!isSvg(sprite.path)) {
    SDL_Surface* s = IMG_Load(sprite.path.c_str());
    return s ? textureFrom(r_, s) : nullptr;
  }
  float w = sprite.size.x * 100.0f * scale, h = sprite.size.y * 100.0f * scale;
  const float fit = std::min(1.0f, static_cast<float>(maxTexture_) / std::max({w, h, 1.0f}));
  const int iw = std::max(1, static_cast<int>(std::ceil(w * fit)));
  const int ih = std::max(1, static_cast<int>(std::ceil(h * fit)));
  SDL_RWops* rw = SDL_RWFromFile(sprite.path.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, iw, ih);
  SDL_RWclose(rw);
  return s ? textureFrom(r_, s) : nullptr;
}

// ---- text

TTF_Font* Renderer::font(bool bold) {
  if (!fontTried_) {
    fontTried_ = true;
    if (TTF_WasInit() > 0) {
      TTF_Font* b = TTF_OpenFont(kBoldFont, 100);
      TTF_Font* r = TTF_OpenFont(kRegularFont, 100);
      fonts_[0] = r ? r : b;
      fonts_[1] = b ? b : r;
      for (int i = 0; i < 2; ++i)
        if (fonts_[i]) fontHeightPer100pt_[i] = static_cast<float>(std::max(1, TTF_FontHeight(fonts_[i])));
    }
    if (!fonts_[0] && !fontMissingLogged_) {
      fontMissingLogged_ = true;
      Log::line(std::string("no font, text is not drawn: ") + kBoldFont);
    }
  }
  return fonts_[bold ? 1 : 0];
}

const Renderer::TextTexture* Renderer::textTexture(const std::string& text, int px, bool bold, int align) {
  TextKey key{text, px, bold, align};
  if (auto it = texts_.find(key); it != texts_.end()) {
    textLru_.splice(textLru_.begin(), textLru_, it->second.lru);
    return &it->second;
  }
  TTF_Font* f = font(bold);
  if (!f) return nullptr;
  // Point size that gives a line `px` pixels tall.
  const float per100 = fontHeightPer100pt_[bold ? 1 : 0];
  TTF_SetFontSize(f, std::max(1, static_cast<int>(std::lround(px * 100.0f / per100))));
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = nullptr;
  if (text.find('\n') == std::string::npos) {
    s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
  } else {
    // Lines of a multi-line label line up the way the label is aligned.
    static const int kWrapAlign[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER,
                                     TTF_WRAPPED_ALIGN_RIGHT};
    TTF_SetFontWrappedAlign(f, kWrapAlign[std::clamp(align, 0, 2)]);
    s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
  }
  if (!s) return nullptr;
  // Rescale the measured line height to exactly `px` so the quad maps 1:1.
  const float lineH = static_cast<float>(std::max(1, TTF_FontHeight(f)));
  const int w = std::max(1, static_cast<int>(std::lround(s->w * px / lineH)));
  const int h = std::max(1, static_cast<int>(std::lround(s->h * px / lineH)));
  SDL_Texture* tex = textureFrom(r_, s);
  if (!tex) return nullptr;
  if (texts_.size() >= kTextCacheSize) {
    auto old = texts_.find(textLru_.back());
    SDL_DestroyTexture(old->second.tex);
    texts_.erase(old);
    textLru_.pop_back();
  }
  textLru_.push_front(key);
  auto [it, inserted] = texts_.emplace(std::move(key), TextTexture{tex, w, h, textLru_.begin()});
  return &it->second;
}

// ---- image files

Color Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Image::load(const std::string& path, Image& out) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  out.width = s->w;
  out.height = s->h;
  out.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
    std::copy(row, row + static_cast<std::size_t>(s->w) * 4,
              out.rgba.begin() + static_cast<std::ptrdiff_t>(y) * s->w * 4);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace gf
