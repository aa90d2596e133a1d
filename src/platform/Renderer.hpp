// Draws the engine's scene with an SDL_Renderer: the pictures of sprite
// renderers and text labels, back to front, letterboxed into whatever output
// size the renderer has. Both backends use it.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "Math.hpp"

namespace gf {

class Engine;
class GameObject;
struct Sprite;
class TextLabel;

// Where the 480 x 854 logical screen lands in the output: a uniform scale,
// centred, with black bars on the sides that are left over.
struct Letterbox {
  float scale = 1;
  float offsetX = 0, offsetY = 0;

  static Letterbox fit(int outputW, int outputH);
  // Logical pixel (origin bottom-left, y up) -> output pixel (top-left, y down).
  SDL_FPoint toOutput(Vec2 logical) const;
  Vec2 toLogical(float outX, float outY) const;
  SDL_Rect viewport() const;
};

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* r);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void draw(Engine& engine);
  Letterbox letterbox() const;

 private:
  struct Item;
  struct Texture {
    SDL_Texture* tex = nullptr;
    float rasterScale = 0;  // source-pixel scale an SVG was rasterized at
    bool failed = false;
  };
  struct TextKey {
    std::string text;
    int px;
    bool bold;
    int align;  // lines of a multi-line text are aligned inside the picture
    friend bool operator==(const TextKey&, const TextKey&) = default;
  };
  struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const;
  };
  struct TextTexture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::list<TextKey>::iterator lru;
  };

  std::vector<Item> collect(Engine& engine) const;
  void drawSprite(const Item& item);
  void drawText(const Item& item);
  void drawQuad(SDL_Texture* tex, const GameObject& obj, Vec2 lo, Vec2 hi, Color color, bool flipX);
  SDL_Texture* spriteTexture(const Sprite& sprite);
  SDL_Texture* rasterize(const Sprite& sprite, float scale);
  const TextTexture* textTexture(const std::string& text, int px, bool bold, int align);
  TTF_Font* font(bool bold);
  float outputPixelsPerUnit() const;

  SDL_Renderer* r_;
  Letterbox box_;
  int maxTexture_ = 4096;
  std::unordered_map<std::string, Texture> textures_;  // by picture file
  std::unordered_map<TextKey, TextTexture, TextKeyHash> texts_;
  std::list<TextKey> textLru_;               // most recently used first
  TTF_Font* fonts_[2] = {nullptr, nullptr};  // regular, bold
  float fontHeightPer100pt_[2] = {0, 0};
  bool fontTried_ = false;
  bool fontMissingLogged_ = false;
};

}  // namespace gf
