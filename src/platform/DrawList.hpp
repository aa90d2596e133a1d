// Turns the scene into what every drawing backend submits: textured, tinted
// quads in output pixels, back to front, batched by texture and clip, over the
// whole output, with the 480 x 854 layout placed by ScreenFit. The SDL renderer
// (window and headless screenshots) and the browser's WebGL2 renderer both draw
// from it, so sorting, fitting, transforms and colours cannot drift apart.
// Depends on: Engine, Camera, Sprite, Text. Knows nothing of SDL or the browser.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.hpp"
#include "platform/Handle.hpp"
#include "platform/Input.hpp"
#include "platform/Math.hpp"

namespace gf {

class Engine;
struct Sprite;
class SpriteRenderer;
class TextLabel;

struct IRect {
  int x = 0, y = 0, w = 0, h = 0;  // output pixels, origin top-left
  friend bool operator==(const IRect&, const IRect&) = default;
};

// The whole output: the scene is drawn to every edge of it.
IRect viewportOf(const ScreenFit& fit);

// Clips the drawing of its object and of every object below it to a
// rectangle, in the local units of `space` (or of its own object when `space`
// is empty): a jewel shows only inside the board's area, so refill jewels
// enter from the board's top edge. The nearest clip above an object counts.
class DrawClip : public Component {
 public:
  unsigned componentFlags() const override { return kClipComponent; }
  Vec2 lo{}, hi{};
  ObjRef space;
};

struct QuadVertex {
  float x, y;          // output pixels
  float u, v;          // texture coordinates
  std::uint32_t rgba;  // tint, red in the low byte
};

struct QuadBatch {
  int texture;  // backend texture id; 0 draws the tint alone
  int first;    // first quad
  int count;
  IRect clip;  // scissor in output pixels (always inside the viewport)
};

// The frame to draw: clear to black, fill the viewport (the whole output) with
// the background, then draw the batches in order.
struct DrawList {
  int outputW = 0, outputH = 0;
  ScreenFit box;
  Color background{};
  std::vector<QuadVertex> vertices;  // four a quad: (lo.x lo.y) (hi.x lo.y) (hi.x hi.y) (lo.x hi.y)
  std::vector<QuadBatch> batches;
};

// What a backend makes pictures with. Ids are > 0; 0 means it could not.
class TextureMaker {
 public:
  virtual ~TextureMaker() = default;
  // An SVG or PNG picture file (a resource path) at that pixel size.
  virtual int makePicture(const std::string& path, bool svg, int pixelW, int pixelH) = 0;
  // White text on transparent, a line `px` pixels tall; lines of a multi-line
  // text aligned 0 left, 1 centre, 2 right. Sets the texture's size.
  virtual int makeText(const std::string& text, int px, bool bold, int align, int& w, int& h) = 0;
  virtual void destroy(int id) = 0;
  virtual int maxTextureSize() const { return 4096; }
  // How many texture pixels an SVG gets for each output pixel it covers.
  virtual float svgOversample() const { return 2.0f; }
};

// Builds draw lists and keeps the textures they use: pictures by file, made
// again when the output's density moves far from the one they were made for;
// texts in a small most-recently-used cache. When a scene has been loaded, its
// first frame lets go of what it no longer uses: pictures that no sprite of
// any object now alive shows (hidden ones count: the pause screen's dimmer is
// kept), and texts that the frame did not draw. What comes back later is made
// again.
class SceneDrawer {
 public:
  explicit SceneDrawer(TextureMaker& maker) : maker_(maker) {}
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  const DrawList& build(Engine& engine, int outputW, int outputH);
  // Makes the textures the next build of this scene will draw, at most
  // `newTextures` new ones a call, without building the list: a frame's
  // painting spread over calls ahead of it. True while some are left.
  bool prepare(Engine& engine, int outputW, int outputH, int newTextures);
  const DrawList& last() const { return list_; }
  // Textures held now: pictures and texts.
  std::size_t pictureCount() const;
  std::size_t textCount() const { return texts_.size(); }

 private:
  struct Item {
    GameObject* obj;
    const SpriteRenderer* sprite;  // one of sprite / label is set
    const TextLabel* label;
    float depth;
    int sortOrder;
    std::size_t seq;  // creation order, then component order
    IRect clip;
  };
  struct Picture {
    int id = 0;
    float rasterScale = 0;
    bool failed = false;
  };
  struct TextKey {
    std::string text;
    int px;
    bool bold;
    int align;
    friend bool operator==(const TextKey&, const TextKey&) = default;
  };
  struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const;
  };
  struct TextTexture {
    int id = 0;
    int w = 0, h = 0;
    std::list<TextKey>::iterator lru;
    std::uint64_t drawnIn = 0;  // the last build that drew it
  };

  void collect(Engine& engine);
  void addSprite(const Item& item);
  void addText(const Item& item);
  void addQuad(int texture, const GameObject& obj, Vec2 lo, Vec2 hi, Color color, bool flipX, bool flipY,
               const IRect& clip);
  int pictureTexture(const Sprite& sprite);
  const TextTexture* textTexture(const std::string& text, int px, bool bold, int align);
  IRect clipFor(const GameObject& obj) const;
  float outputPixelsPerUnit() const;
  void releaseUnused(Engine& engine);

  TextureMaker& maker_;
  DrawList list_;
  std::vector<Item> items_;
  std::unordered_map<std::string, Picture> pictures_;  // by picture file
  std::unordered_map<TextKey, TextTexture, TextKeyHash> texts_;
  std::list<TextKey> textLru_;  // most recently used first
  std::uint64_t builds_ = 0;
  std::uint64_t scene_ = 0;  // the engine's scene load the last build drew
};

}  // namespace gf
