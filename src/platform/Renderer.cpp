// Scene drawing through SDL_Renderer, shared by the window and the headless backends.
#include "Renderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "Engine.hpp"
#include "ImageFile.hpp"
#include "Log.hpp"

namespace gf {
namespace {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kTextureLimit = 4096;

SDL_Texture* textureFrom(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

SDL_Rect toSdl(const IRect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

Renderer::Renderer(SDL_Renderer* r) : r_(r) {
  SDL_RendererInfo info{};
  maxTexture_ = kTextureLimit;
  if (SDL_GetRendererInfo(r_, &info) == 0) {
    if (info.max_texture_width > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_width);
    if (info.max_texture_height > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_height);
  }
  drawer_ = std::make_unique<SceneDrawer>(*this);
}

Renderer::~Renderer() {
  drawer_.reset();
  for (auto& [id, t] : textures_) SDL_DestroyTexture(t);
  // Both slots hold the same face when only one of the files exists.
  if (fonts_[1] && fonts_[1] != fonts_[0]) TTF_CloseFont(fonts_[1]);
  if (fonts_[0]) TTF_CloseFont(fonts_[0]);
}

Letterbox Renderer::letterbox() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  return Letterbox::fit(w, h);
}

void Renderer::draw(Engine& engine) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  submit(drawer_->build(engine, w, h));
}

void Renderer::submit(const DrawList& list) {
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  const SDL_Rect view = toSdl(list.box.viewport());
  if (view.w <= 0 || view.h <= 0) return;
  auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  SDL_SetRenderDrawColor(r_, ch(list.background.r), ch(list.background.g), ch(list.background.b), 255);
  SDL_RenderFillRect(r_, &view);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  for (const QuadBatch& b : list.batches) {
    verts_.clear();
    indices_.clear();
    for (int q = b.first; q < b.first + b.count; ++q) {
      const QuadVertex* v = &list.vertices[static_cast<std::size_t>(q) * 4];
      const int base = static_cast<int>(verts_.size());
      for (int i = 0; i < 4; ++i) {
        const std::uint32_t c = v[i].rgba;
        verts_.push_back({{v[i].x, v[i].y},
                          {static_cast<Uint8>(c), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c >> 16),
                           static_cast<Uint8>(c >> 24)},
                          {v[i].u, v[i].v}});
      }
      // Always four triangles around the centre: SDL's software renderer turns
      // two triangles that form a screen-aligned rectangle into a scaled copy,
      // which loses a quarter turn of the texture and crashes on large pictures.
      SDL_Vertex centre = verts_[static_cast<std::size_t>(base)];
      centre.position = {(v[0].x + v[2].x) * 0.5f, (v[0].y + v[2].y) * 0.5f};
      centre.tex_coord = {(v[0].u + v[2].u) * 0.5f, (v[0].v + v[2].v) * 0.5f};
      verts_.push_back(centre);
      static const int kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
      for (int k : kFan) indices_.push_back(base + k);
    }
    const SDL_Rect clip = toSdl(b.clip);
    SDL_RenderSetClipRect(r_, &clip);
    SDL_Texture* tex = nullptr;
    if (b.texture) {
      auto it = textures_.find(b.texture);
      if (it != textures_.end()) tex = it->second;
    }
    SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  }
  SDL_RenderSetClipRect(r_, nullptr);
}

int Renderer::keep(SDL_Texture* tex) {
  if (!tex) return 0;
  const int id = nextId_++;
  textures_[id] = tex;
  return id;
}

void Renderer::destroy(int id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  SDL_DestroyTexture(it->second);
  textures_.erase(it);
}

// ---- pictures

int Renderer::makePicture(const std::string& path, bool svg, int pixelW, int pixelH) {
  if (!svg) {
    SDL_Surface* s = IMG_Load(path.c_str());
    return s ? keep(textureFrom(r_, s)) : 0;
  }
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return 0;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, pixelW, pixelH);
  SDL_RWclose(rw);
  if (!s) Log::line("cannot rasterize " + path + ": " + SDL_GetError());
  return s ? keep(textureFrom(r_, s)) : 0;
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
    if (!fonts_[0]) Log::line(std::string("no font, text is not drawn: ") + kBoldFont);
  }
  return fonts_[bold ? 1 : 0];
}

int Renderer::makeText(const std::string& text, int px, bool bold, int align, int& w, int& h) {
  TTF_Font* f = font(bold);
  if (!f) return 0;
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
  if (!s) return 0;
  // Rescale the measured line height to exactly `px` so the quad maps 1:1.
  const float lineH = static_cast<float>(std::max(1, TTF_FontHeight(f)));
  w = std::max(1, static_cast<int>(std::lround(s->w * px / lineH)));
  h = std::max(1, static_cast<int>(std::lround(s->h * px / lineH)));
  return keep(textureFrom(r_, s));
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
