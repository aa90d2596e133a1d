// Scene drawing through SDL_Renderer, shared by the window and the headless backends.
#include "platform/Renderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/Engine.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "platform/Translate.hpp"

namespace gf {
namespace {

// Turns a frame's draw list into textured triangles and makes the textures they use. draw() has
// the SceneDrawer build the list for the current output size, and submit() clears the output and
// sends each batch, cut up by addQuad(), to SDL. Pictures and text both go through keep(), which
// hands out the integer ids that batches refer to and destroy() takes back. Font faces are opened
// when text is first wanted and stay open until the language asks for another file. Image stands
// apart: it decodes a file into plain bytes for reading single pixels.
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kTextureLimit = 4096;

// Takes over the surface and frees it even when no texture comes of it, so callers must not touch
// it afterwards.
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
  // The smallest of our own cap and the limits reported for each side; a reported 0 says nothing
  // and is skipped.
  maxTexture_ = kTextureLimit;
  if (SDL_GetRendererInfo(r_, &info) == 0) {
    if (info.max_texture_width > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_width);
    if (info.max_texture_height > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_height);
  }
  drawer_ = std::make_unique<SceneDrawer>(*this);
}

Renderer::~Renderer() {
  // Members would otherwise go only after this body, when the map still holds pointers already
  // destroyed, and a texture the drawer then gave back would be freed twice.
  drawer_.reset();
  for (auto& [id, t] : textures_) SDL_DestroyTexture(t);
  closeFonts();
}

ScreenFit Renderer::fit() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  return ScreenFit::fit(w, h);
}

void Renderer::draw(Engine& engine) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  submit(drawer_->build(engine, w, h));
}

// A quad in pieces of at most kPieceSide output pixels a side, each four
// triangles around its centre: SDL's software renderer turns two triangles that
// form a screen-aligned rectangle into a scaled copy, which loses a quarter
// turn of the texture, and its triangle filler overflows (and crashes) on a
// large triangle of a large picture, such as a background on a big screen.
void Renderer::addQuad(const QuadVertex* v) {
  constexpr float kPieceSide = 256.0f;
  // Across plus down is never less than the edge's true length, so a rotated quad is not cut too
  // coarsely: an edge going 300 across and 100 down counts as 400, though it is about 316 long.
  const float w = std::max(std::fabs(v[1].x - v[0].x), std::fabs(v[2].x - v[3].x)) +
                  std::max(std::fabs(v[1].y - v[0].y), std::fabs(v[2].y - v[3].y));
  const float h = std::max(std::fabs(v[3].y - v[0].y), std::fabs(v[2].y - v[1].y)) +
                  std::max(std::fabs(v[3].x - v[0].x), std::fabs(v[2].x - v[1].x));
  // A length of 600 gives 3 pieces of 200, and an empty quad still gives 1. Past 64 pieces, or
  // 16384 pixels, the pieces grow beyond kPieceSide instead.
  const int nx = std::clamp(static_cast<int>(std::ceil(w / kPieceSide)), 1, 64);
  const int ny = std::clamp(static_cast<int>(std::ceil(h / kPieceSide)), 1, 64);
  // The first corner's colour serves the whole quad; red is in the lowest byte and alpha in the
  // highest.
  const std::uint32_t c = v[0].rgba;
  const SDL_Color colour{static_cast<Uint8>(c), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c >> 16),
                         static_cast<Uint8>(c >> 24)};
  // The point at (s, t) of the quad, s along 0 -> 1 and t along 0 -> 3.
  auto at = [&](float s, float t) {
    // Mixes one field along both long sides, then between them, so position and texture
    // coordinates stay in step; at (0.5, 0.5) it gives the mean of the four corners.
    auto mix = [&](float QuadVertex::*f) {
      const float lo = v[0].*f + (v[1].*f - v[0].*f) * s, hi = v[3].*f + (v[2].*f - v[3].*f) * s;
      return lo + (hi - lo) * t;
    };
    return SDL_Vertex{
        {mix(&QuadVertex::x), mix(&QuadVertex::y)}, colour, {mix(&QuadVertex::u), mix(&QuadVertex::v)}};
  };
  // Corners are 0 to 3 and the centre is 4, the order of the pushes below. The second piece starts
  // at base 5, so its first triangle is 9, 5, 6.
  static const int kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const float s0 = static_cast<float>(i) / nx, s1 = static_cast<float>(i + 1) / nx;
      const float t0 = static_cast<float>(j) / ny, t1 = static_cast<float>(j + 1) / ny;
      const int base = static_cast<int>(verts_.size());
      verts_.push_back(at(s0, t0));
      verts_.push_back(at(s1, t0));
      verts_.push_back(at(s1, t1));
      verts_.push_back(at(s0, t1));
      verts_.push_back(at((s0 + s1) * 0.5f, (t0 + t1) * 0.5f));
      for (int k : kFan) indices_.push_back(base + k);
    }
}

void Renderer::submit(const DrawList& list) {
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  // The whole output goes black first, so whatever lies outside the view shows as black bars.
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  const SDL_Rect view = toSdl(viewportOf(list.box));
  if (view.w <= 0 || view.h <= 0) return;
  // Rounds to the nearest byte: 0.5 becomes 128, and values outside 0 to 1 are clamped first.
  auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  SDL_SetRenderDrawColor(r_, ch(list.background.r), ch(list.background.g), ch(list.background.b), 255);
  SDL_RenderFillRect(r_, &view);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  for (const QuadBatch& b : list.batches) {
    verts_.clear();
    indices_.clear();
    // A batch counts in quads, four vertices each: first 3 and count 2 cover vertices 12 to 19.
    for (int q = b.first; q < b.first + b.count; ++q) {
      const QuadVertex* v = &list.vertices[static_cast<std::size_t>(q) * 4];
      addQuad(v);
    }
    const SDL_Rect clip = toSdl(b.clip);
    SDL_RenderSetClipRect(r_, &clip);
    // With id 0 or an id no longer in the map this stays null, and SDL fills the triangles with
    // the vertex colour alone.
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
  // Ids start at 1, which leaves 0 to mean failure or no texture. They are not reused, so a stale
  // id finds nothing rather than someone else's texture.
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
  // Only an SVG is drawn at the size asked for; other pictures keep the size of their file.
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

void Renderer::closeFonts() {
  // Both slots hold the same face when only one of the files exists.
  if (fonts_[1] && fonts_[1] != fonts_[0]) TTF_CloseFont(fonts_[1]);
  if (fonts_[0]) TTF_CloseFont(fonts_[0]);
  fonts_[0] = fonts_[1] = nullptr;
}

TTF_Font* Renderer::font(bool bold) {
  // A language whose letters DejaVu lacks brings a font of its own (one weight).
  const std::string own = i18n::fontFile();
  // Another language font drops the old faces and clears the flag, so the block below runs again.
  if (fontTried_ && own != fontFor_) closeFonts(), fontTried_ = false;
  if (!fontTried_) {
    // Set before opening, so a failure is logged once and not retried for every label.
    fontTried_ = true;
    fontFor_ = own;
    const std::string ownPath = own.empty() ? std::string() : Resources::findFile(own);
    if (!own.empty() && ownPath.empty()) Log::line("no font " + own + ", its letters are not drawn");
    if (TTF_WasInit() > 0) {
      TTF_Font* b = TTF_OpenFont(ownPath.empty() ? kBoldFont : ownPath.c_str(), 100);
      // A language font fills only b, and both slots then share that face. If its file was not
      // found, ownPath is empty and the DejaVu pair is opened instead.
      TTF_Font* r = ownPath.empty() ? TTF_OpenFont(kRegularFont, 100) : nullptr;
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
  // If the face is 117 pixels tall at 100 points, a 24 pixel line needs 20.5, rounded to 21
  // points. The size is set on every call because the face keeps the last one used.
  TTF_SetFontSize(f, std::max(1, static_cast<int>(std::lround(px * 100.0f / per100))));
  // White leaves the tint to the vertex colour, which SDL multiplies into the texture.
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = nullptr;
  if (text.find('\n') == std::string::npos) {
    s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
  } else {
    // Lines of a multi-line label line up the way the label is aligned.
    static const int kWrapAlign[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER,
                                     TTF_WRAPPED_ALIGN_RIGHT};
    TTF_SetFontWrappedAlign(f, kWrapAlign[std::clamp(align, 0, 2)]);
    // A wrap width of 0 breaks lines only at the newlines in the text.
    s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
  }
  if (!s) return 0;
  // Rescale the measured line height to exactly `px` so the quad maps 1:1.
  const float lineH = static_cast<float>(std::max(1, TTF_FontHeight(f)));
  // Whole point sizes rarely hit px exactly: with a real line height of 25 for px 24, a surface
  // 200 wide is reported as 192. This must come before textureFrom(), which frees s.
  w = std::max(1, static_cast<int>(std::lround(s->w * px / lineH)));
  h = std::max(1, static_cast<int>(std::lround(s->h * px / lineH)));
  return keep(textureFrom(r_, s));
}

// ---- image files

Color Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Rows are packed without gaps: in an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) *
  // 4 = 92.
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Image::load(const std::string& path, Image& out) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return false;
  // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which at() relies on. Until
  // this succeeds, out is left untouched.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  out.width = s->w;
  out.height = s->h;
  out.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
  SDL_LockSurface(s);
  // Copied row by row because SDL may pad its rows: pitch can exceed the w * 4 bytes that out.rgba
  // keeps for each.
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
