// Draws the engine's scene with an SDL_Renderer, from the shared draw list
// (DrawList.hpp): pictures rasterized with SDL2_image, text with SDL2_ttf. The
// window and the headless screenshot backends use it.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/DrawList.hpp"

namespace gf {

class Engine;

class Renderer final : public TextureMaker {
 public:
  explicit Renderer(SDL_Renderer* r);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void draw(Engine& engine);
  // Where the layout lands in the renderer's output now.
  ScreenFit fit() const;

  int makePicture(const std::string& path, bool svg, int pixelW, int pixelH) override;
  int makeText(const std::string& text, int px, bool bold, int align, int& w, int& h) override;
  void destroy(int id) override;
  int maxTextureSize() const override { return maxTexture_; }

 private:
  void submit(const DrawList& list);
  void addQuad(const QuadVertex* v);
  int keep(SDL_Texture* tex);
  TTF_Font* font(bool bold);
  void closeFonts();

  SDL_Renderer* r_;
  int maxTexture_ = 4096;
  std::unordered_map<int, SDL_Texture*> textures_;
  int nextId_ = 1;
  TTF_Font* fonts_[2] = {nullptr, nullptr};  // regular, bold
  float fontHeightPer100pt_[2] = {0, 0};
  bool fontTried_ = false;
  std::string fontFor_;  // the language's own font file the faces are of, or empty
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  std::unique_ptr<SceneDrawer> drawer_;  // last: its textures go back before ours are freed
};

}  // namespace gf
