// The scene as quads: shared by every drawing backend.
#include "platform/DrawList.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"

namespace gf {
namespace {

// Gathers the visible sprites and labels, sorts them back to front and turns each into quads,
// taking corners from local units through world and logical screen to output pixels. Neighbouring
// quads with the same texture and clip share a batch. Textures are made on demand and cached, and
// a separate pass can fill the caches ahead of a frame. Both passes must set the output size and
// fit in `list_` first, because clips and texture density are computed from them.
constexpr std::size_t kTextCacheSize = 256;
constexpr int kMaxTextPixels = 256;  // larger text is drawn stretched
// An SVG is rasterized again once the output's density has moved this far
// from the one it was rasterized for.
constexpr float kRerasterRatio = 1.3f;
// Mirrored copies of a background on each side of it.
constexpr int kFillColumns = 3;
constexpr int kFillRows = 2;

// Adding 0.5 makes the truncating cast round to nearest: 0.05 gives 12.75 + 0.5, stored as 13.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
std::uint32_t packColor(Color c) {
  return static_cast<std::uint32_t>(channel(c.r)) | static_cast<std::uint32_t>(channel(c.g)) << 8 |
         static_cast<std::uint32_t>(channel(c.b)) << 16 | static_cast<std::uint32_t>(channel(c.a)) << 24;
}

bool isSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
  // which is undefined.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".svg";
}

// Height of the unit square's y axis after the object's world transform.
float worldScaleY(const Affine& m) { return std::sqrt(m.c * m.c + m.d * m.d); }

IRect intersect(const IRect& a, const IRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that do not meet get a width or height of 0, never a negative one; build and
  // prepare skip such clips.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// An unturned quad that reaches past its clip is cut to it, its picture
// with it: a background's mirrored copies lie mostly off the screen, and SDL's
// software renderer fails on triangles that reach far past its surface.
// False when nothing of it is left.
bool cutToClip(QuadVertex (&v)[4], const IRect& clip) {
  // The cut needs edge 0-1 level and edge 1-2 upright. Any other quad, even one turned by exactly
  // 90 degrees, is passed on whole and left to the batch's scissor.
  if (v[0].y != v[1].y || v[1].x != v[2].x || v[2].y != v[3].y || v[3].x != v[0].x) return true;
  const float x0 = static_cast<float>(clip.x), x1 = static_cast<float>(clip.x + clip.w);
  const float y0 = static_cast<float>(clip.y), y1 = static_cast<float>(clip.y + clip.h);
  // Along each axis, the two edges of the quad move inside the clip with the
  // texture coordinate interpolated between them.
  auto cut = [](float& a, float& b, float& ta, float& tb, float lo, float hi) {
    const float a0 = a, b0 = b, ta0 = ta, tb0 = tb;
    // Equal ends would divide by zero in `at`. They stay equal, so the final test drops the quad.
    if (a0 == b0) return;
    auto at = [&](float p) { return ta0 + (tb0 - ta0) * (p - a0) / (b0 - a0); };
    // The ends may run in either direction, so each is clamped by itself. An edge from -100 to 300
    // with texture 0 to 1, cut to 0..200, becomes 0 to 200 with texture 0.25 to 0.75.
    const float na = std::clamp(a0, std::min(lo, hi), std::max(lo, hi));
    const float nb = std::clamp(b0, std::min(lo, hi), std::max(lo, hi));
    ta = at(na), tb = at(nb), a = na, b = nb;
  };
  // Vertices 0 and 1 share a y, 1 and 2 an x (see QuadVertex order).
  float xa = v[0].x, xb = v[1].x, ua = v[0].u, ub = v[1].u;
  cut(xa, xb, ua, ub, x0, x1);
  float ya = v[1].y, yb = v[2].y, va = v[1].v, vb = v[2].v;
  cut(ya, yb, va, vb, y0, y1);
  v[0].x = v[3].x = xa, v[1].x = v[2].x = xb;
  v[0].u = v[3].u = ua, v[1].u = v[2].u = ub;
  v[0].y = v[1].y = ya, v[2].y = v[3].y = yb;
  v[0].v = v[1].v = va, v[2].v = v[3].v = vb;
  // A quad wholly to one side of the clip has both ends clamped to the same edge, which shows here
  // as zero width or height.
  return xa != xb && ya != yb;
}

}  // namespace

// ---- viewport

IRect viewportOf(const ScreenFit& fit) { return {0, 0, fit.outputW, fit.outputH}; }

// ---- scene drawer

std::size_t SceneDrawer::TextKeyHash::operator()(const TextKey& k) const {
  return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.px) << 3) ^
         (static_cast<std::size_t>(k.align) << 1) ^ (k.bold ? 1u : 0u);
}

// The maker is held by reference and called here, so it must outlive the drawer. Pictures that
// could not be made have id 0 and own nothing.
SceneDrawer::~SceneDrawer() {
  for (auto& [path, p] : pictures_)
    if (p.id) maker_.destroy(p.id);
  for (auto& [key, t] : texts_)
    if (t.id) maker_.destroy(t.id);
}

float SceneDrawer::outputPixelsPerUnit() const { return Camera::main().pixelsPerUnit() * list_.box.scale; }

// Walks up from the object and stops at the first clip found, so an outer clip does not narrow an
// inner one. The result is the upright box around the four transformed corners: a turned clip
// therefore lets through more than its exact shape.
IRect SceneDrawer::clipFor(const GameObject& obj) const {
  const IRect view = viewportOf(list_.box);
  for (const GameObject* o = &obj; o != nullptr; o = o->parent()) {
    if (!(o->componentFlags() & kClipComponent)) continue;  // most objects: no type test at all
    const auto* c = o->getComponent<DrawClip>();
    const GameObject* space = c->space ? c->space.get() : o;
    const Affine m = space->worldMatrix();
    const Camera& cam = Camera::main();
    const Vec2 corners[4] = {{c->lo.x, c->lo.y}, {c->hi.x, c->lo.y}, {c->hi.x, c->hi.y}, {c->lo.x, c->hi.y}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& p : corners) {
      const Vec2 q = list_.box.toOutput(cam.worldToScreen(m.apply(p)));
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    if (!std::isfinite(x0 + y0 + x1 + y1)) return {0, 0, 0, 0};
    const IRect r{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                  static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
    return intersect(r, view);
  }
  return view;
}

void SceneDrawer::collect(Engine& engine) {
  items_.clear();
  std::size_t seq = 0;
  for (GameObject* obj : engine.objects()) {
    if (!obj->activeInHierarchy() || !(obj->componentFlags() & kDrawnComponent)) {
      // Skipped objects still use up their numbers, so `seq` depends on object and component order
      // alone, not on what is visible.
      seq += obj->components().size();
      continue;
    }
    const float depth = obj->worldMatrix().tz;
    const auto* sr = obj->getComponent<SpriteRenderer>();
    bool clipped = false;
    IRect clip{};
    // Finding a clip walks the parents and transforms corners, so it is done at most once per
    // object, and only when something on it will be drawn.
    auto clipOnce = [&] {
      if (!clipped) clip = clipFor(*obj), clipped = true;
      return clip;
    };
    for (const auto& c : obj->components()) {
      ++seq;
      if (!(c->componentFlags() & kDrawnComponent)) continue;
      if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) {
        if (s->visible && s->sprite)
          items_.push_back({obj, s, nullptr, depth, s->sortOrder, seq, clipOnce()});
      } else if (auto* t = dynamic_cast<const TextLabel*>(c.get())) {
        // A label sorts with the sprite of its own object (a caption on a button).
        if (t->visible && !t->text.empty())
          items_.push_back({obj, nullptr, t, depth, sr ? sr->sortOrder : 0, seq, clipOnce()});
      }
    }
  }
  // std::sort does not keep equal elements in order, so the unique `seq` settles ties and
  // overlapping pictures cannot swap between frames. Depth 5 is drawn before depth 1; at equal
  // depth, order 0 goes before order 3.
  std::sort(items_.begin(), items_.end(), [](const Item& p, const Item& q) {
    if (p.depth != q.depth) return p.depth > q.depth;  // farther first
    if (p.sortOrder != q.sortOrder) return p.sortOrder < q.sortOrder;
    return p.seq < q.seq;
  });
}

// Pictures that failed keep an entry with id 0, so the map's size would count too many.
std::size_t SceneDrawer::pictureCount() const {
  return static_cast<std::size_t>(
      std::count_if(pictures_.begin(), pictures_.end(), [](const auto& kv) { return kv.second.id != 0; }));
}

const DrawList& SceneDrawer::build(Engine& engine, int outputW, int outputH) {
  // Raised before any drawing, so each text used below is stamped with this build's number, which
  // releaseUnused compares.
  ++builds_;
  list_.outputW = outputW;
  list_.outputH = outputH;
  list_.box = ScreenFit::fit(outputW, outputH);
  list_.background = Camera::main().background;
  list_.vertices.clear();
  list_.batches.clear();
  const IRect view = viewportOf(list_.box);
  // An output without area leaves `scene_` alone too, so the release for a new scene waits for a
  // build that really draws.
  if (view.w <= 0 || view.h <= 0) return list_;
  collect(engine);
  for (const Item& item : items_) {
    if (item.clip.w <= 0 || item.clip.h <= 0) continue;
    if (item.sprite)
      addSprite(item);
    else
      addText(item);
  }
  // This must follow the loop above: before it, no text carries this build's stamp and all of them
  // would be thrown away.
  if (engine.sceneLoads() != scene_) {
    scene_ = engine.sceneLoads();
    releaseUnused(engine);
  }
  return list_;
}

// Walks the same sorted items as build and stops at the first missing texture beyond the quota.
// With five missing and a quota of 2, three calls return true, true, false.
bool SceneDrawer::prepare(Engine& engine, int outputW, int outputH, int newTextures) {
  list_.outputW = outputW;
  list_.outputH = outputH;
  list_.box = ScreenFit::fit(outputW, outputH);
  const IRect view = viewportOf(list_.box);
  if (view.w <= 0 || view.h <= 0) return false;
  collect(engine);
  int made = 0;
  for (const Item& item : items_) {
    if (item.clip.w <= 0 || item.clip.h <= 0) continue;
    if (item.sprite) {
      // An entry is enough, whatever its state: a failed picture is not tried again, and an SVG
      // made for another density is left for build to replace.
      if (item.sprite->sprite->path.empty() || pictures_.count(item.sprite->sprite->path) != 0) continue;
      if (made == newTextures) return true;
      pictureTexture(*item.sprite->sprite);
      ++made;
      continue;
    }
    const TextLabel& label = *item.label;
    // This must match the size computed in addText, or build would look up a different key and
    // make the text again.
    const float px = label.size * worldScaleY(item.obj->worldMatrix()) * outputPixelsPerUnit();
    if (!(px >= 1.0f)) continue;
    const int size = std::min(kMaxTextPixels, static_cast<int>(std::lround(px)));
    if (texts_.count(TextKey{label.text, size, label.bold, static_cast<int>(label.align)}) != 0) continue;
    if (made == newTextures) return true;
    textTexture(label.text, size, label.bold, static_cast<int>(label.align));
    ++made;
  }
  return false;
}

// The first frame of a scene: the pictures of the screens left behind (a
// background of several megabytes each at a phone's density) and their texts
// go back, so a long session holds what its current scene needs, not all it
// has ever shown.
void SceneDrawer::releaseUnused(Engine& engine) {
  std::unordered_set<std::string> shown;
  for (const GameObject* obj : engine.objects()) {
    if (!(obj->componentFlags() & kDrawnComponent)) continue;
    for (const auto& c : obj->components())
      if (const auto* s = dynamic_cast<const SpriteRenderer*>(c.get()); s != nullptr && s->sprite)
        shown.insert(s->sprite->path);
  }
  // Dropping an entry also forgets its `failed` flag, so a picture that could not be made gets a
  // new try when a later scene shows it.
  std::erase_if(pictures_, [&](auto& kv) {
    if (shown.count(kv.first) != 0) return false;
    if (kv.second.id) maker_.destroy(kv.second.id);
    return true;
  });
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.drawnIn == builds_) {
      ++it;
      continue;
    }
    maker_.destroy(it->second.id);
    // The list node goes first, because the iterator to it is stored in the map entry erased next.
    textLru_.erase(it->second.lru);
    it = texts_.erase(it);
  }
}

void SceneDrawer::addSprite(const Item& item) {
  const SpriteRenderer& sr = *item.sprite;
  const Sprite& sprite = *sr.sprite;
  const Vec2 half = sprite.size * 0.5f;
  const int tex = pictureTexture(sprite);
  // A picture that cannot be found or read shows as a magenta box.
  const Color color = tex ? sr.color : Color{1, 0, 1, sr.color.a};
  if (!sr.mirrorFill) {
    addQuad(tex, *item.obj, Vec2{-half.x, -half.y}, half, color, sr.flipX, sr.flipY, item.clip);
    return;
  }
  // Enough copies for a 21:9 screen held sideways around a 480 x 854 picture;
  // those off the screen are dropped by addQuad.
  for (int j = -kFillRows; j <= kFillRows; ++j)
    for (int i = -kFillColumns; i <= kFillColumns; ++i) {
      const Vec2 at{sprite.size.x * static_cast<float>(i), sprite.size.y * static_cast<float>(j)};
      // Odd copies are mirrored so that edges that touch show the same part of the picture. The !=
      // undoes a flip the sprite already has: with `flipX` set, column 1 is drawn unflipped.
      addQuad(tex, *item.obj, at - half, at + half, color, sr.flipX != (i % 2 != 0), sr.flipY != (j % 2 != 0),
              item.clip);
    }
}

void SceneDrawer::addText(const Item& item) {
  const TextLabel& label = *item.label;
  const Affine m = item.obj->worldMatrix();
  const float px = label.size * worldScaleY(m) * outputPixelsPerUnit();
  // Written as a negation so that a NaN size is rejected along with sizes below one pixel.
  if (!(px >= 1.0f)) return;
  const int size = std::min(kMaxTextPixels, static_cast<int>(std::lround(px)));
  const TextTexture* t = textTexture(label.text, size, label.bold, static_cast<int>(label.align));
  if (!t) return;
  // The texture is one line of `size` pixels tall per TextLabel::size.
  const float perPixel = label.size / static_cast<float>(size);
  // Back in local units, since addQuad applies the object's scale again. With a label size of 0.5
  // and `size` 50, a 300-pixel texture is 3 units wide.
  float w = static_cast<float>(t->w) * perPixel, h = static_cast<float>(t->h) * perPixel;
  if (label.maxWidth > 0 && w > label.maxWidth) {
    // `minScale` wins over `maxWidth`: a width of 3 with a limit of 2 asks for 0.667, but a
    // `minScale` of 0.8 leaves it 2.4 wide.
    const float fit = std::max(label.minScale, label.maxWidth / w);
    w *= fit, h *= fit;
  }
  // The width after shrinking. Labels that returned earlier keep the value of their last drawing.
  label.drawnWidth = w;
  float left = -w * 0.5f;
  if (label.align == TextLabel::Align::Left) left = 0;
  if (label.align == TextLabel::Align::Right) left = -w;
  if (label.shadow.a > 0) {
    const float d = label.size * 0.07f;
    Color shade = label.shadow;
    // The shadow fades with its text: 0.5 on a text at 0.4 gives 0.2. It is added before the text
    // so that it lies beneath.
    shade.a *= label.color.a;
    addQuad(t->id, *item.obj, Vec2{left + d, -h * 0.5f - d}, Vec2{left + w + d, h * 0.5f - d}, shade, false,
            false, item.clip);
  }
  addQuad(t->id, *item.obj, Vec2{left, -h * 0.5f}, Vec2{left + w, h * 0.5f}, label.color, false, false,
          item.clip);
}

void SceneDrawer::addQuad(int texture, const GameObject& obj, Vec2 lo, Vec2 hi, Color color, bool flipX,
                          bool flipY, const IRect& clip) {
  if (color.a <= 0) return;
  const Affine m = obj.worldMatrix();
  const Camera& cam = Camera::main();
  const Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
  const float v0 = flipY ? 0.0f : 1.0f, v1 = 1.0f - v0;
  // Listed in the same order as `corners`; cutToClip relies on that order as well.
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  const std::uint32_t rgba = packColor(color);
  QuadVertex v[4];
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = list_.box.toOutput(cam.worldToScreen(m.apply(corners[i])));
    v[i] = {p.x, p.y, uv[i][0], uv[i][1], rgba};
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // Pictures outside their clip (jewels waiting eleven rows above the board)
  // are not drawn at all.
  if (!std::isfinite(minX + maxX + minY + maxY)) return;
  // A cheap test on the bounding box. A turned quad can pass it and still miss the clip, which
  // only costs a quad the scissor hides.
  if (maxX < static_cast<float>(clip.x) || maxY < static_cast<float>(clip.y) ||
      minX > static_cast<float>(clip.x + clip.w) || minY > static_cast<float>(clip.y + clip.h))
    return;
  if (!cutToClip(v, clip)) return;
  const int quad = static_cast<int>(list_.vertices.size() / 4);
  list_.vertices.insert(list_.vertices.end(), v, v + 4);
  // Only the last batch may grow, since joining an earlier one would change the drawing order.
  // Textures 1, 1, 2, 1 under one clip give three batches.
  if (!list_.batches.empty() && list_.batches.back().texture == texture && list_.batches.back().clip == clip)
    ++list_.batches.back().count;
  else
    list_.batches.push_back({texture, quad, 1, clip});
}

int SceneDrawer::pictureTexture(const Sprite& sprite) {
  if (sprite.path.empty()) return 0;
  // Creates the entry if there is none, so a failure is remembered and the file is not tried and
  // logged again every frame.
  Picture& p = pictures_[sprite.path];
  if (p.failed) return 0;
  const bool svg = isSvg(sprite.path);
  const float want = outputPixelsPerUnit() / 100.0f * maker_.svgOversample();
  // The margin stops small changes of density from remaking the texture each time. One made at 1.0
  // is kept until the wanted scale passes 1.3 or falls below about 0.77.
  if (p.id && svg && (want > p.rasterScale * kRerasterRatio || want * kRerasterRatio < p.rasterScale)) {
    maker_.destroy(p.id);
    p.id = 0;
  }
  if (p.id) return p.id;
  int w = 0, h = 0;
  if (svg) {
    const float fw = sprite.size.x * 100.0f * want, fh = sprite.size.y * 100.0f * want;
    // One factor for both sides keeps the proportions: with a limit of 4096, 8192 x 2048 becomes
    // 4096 x 1024. The 1.0 guards against dividing by zero.
    const float fit = std::min(1.0f, static_cast<float>(maker_.maxTextureSize()) / std::max({fw, fh, 1.0f}));
    w = std::max(1, static_cast<int>(std::ceil(fw * fit)));
    h = std::max(1, static_cast<int>(std::ceil(fh * fit)));
  }
  p.id = maker_.makePicture(sprite.path, svg, w, h);
  // Stores the wanted scale even when the size was capped, or a capped picture would look outdated
  // and be remade on every use.
  p.rasterScale = want;
  if (!p.id) {
    p.failed = true;
    Log::line("cannot draw sprite " + sprite.name + " (" + sprite.path + ")");
  }
  return p.id;
}

// The returned pointer refers to the cache entry. It survives rehashing but not eviction, so use
// it before asking for another text.
const SceneDrawer::TextTexture* SceneDrawer::textTexture(const std::string& text, int px, bool bold,
                                                         int align) {
  TextKey key{text, px, bold, align};
  if (auto it = texts_.find(key); it != texts_.end()) {
    // splice relinks the node without invalidating iterators, so the stored `lru` stays good.
    textLru_.splice(textLru_.begin(), textLru_, it->second.lru);
    it->second.drawnIn = builds_;
    return &it->second;
  }
  int w = 0, h = 0;
  const int id = maker_.makeText(text, px, bold, align, w, h);
  if (!id) return nullptr;
  // Room is made only once the new text exists, so a failure costs no cached one.
  if (texts_.size() >= kTextCacheSize) {
    auto old = texts_.find(textLru_.back());
    maker_.destroy(old->second.id);
    texts_.erase(old);
    textLru_.pop_back();
  }
  // The list copies the key before the map takes it by move; the other way round, the list would
  // keep a moved-from text and eviction could not find its entry.
  textLru_.push_front(key);
  auto [it, inserted] = texts_.emplace(std::move(key), TextTexture{id, w, h, textLru_.begin(), builds_});
  return &it->second;
}

}  // namespace gf
