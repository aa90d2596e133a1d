// Sprites by name: the file behind each name and its world size, found once and
// cached. Nothing here decodes a picture; the renderer does that when it draws.
#include "platform/Sprite.hpp"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_map>

#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "platform/SpriteFile.hpp"

namespace gf {
namespace {

constexpr float kPixelsPerUnit = 100.0f;
constexpr Vec2 kMissingSize{0.5f, 0.5f};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Reads a plain decimal number at the start of `s` (no leading spaces, no hex,
// no "inf"/"nan"); the end of what it read, or null when there is no number.
// (The browser build's C++ library has no floating-point from_chars.)
const char* parseFloat(std::string_view s, float& out) {
  std::size_t n = 0;
  if (n < s.size() && (s[n] == '+' || s[n] == '-')) ++n;
  const std::size_t digitsFrom = n;
  while (n < s.size() && ((s[n] >= '0' && s[n] <= '9') || s[n] == '.')) ++n;
  if (n == digitsFrom) return nullptr;
  if (n < s.size() && (s[n] == 'e' || s[n] == 'E')) {
    std::size_t e = n + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    const std::size_t expFrom = e;
    while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
    if (e > expFrom) n = e;
  }
  const std::string text(s.substr(0, n));
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return nullptr;
  return s.data() + n;
}

// A positive length in pixels: "50", "50.5", "50px". Other units (%, em, mm)
// are not pixels, so the caller falls back to the viewBox.
std::optional<float> parsePixels(std::string_view s) {
  s = trim(s);
  if (s.size() >= 2 && s.substr(s.size() - 2) == "px") s = trim(s.substr(0, s.size() - 2));
  float v = 0;
  const char* end = parseFloat(s, v);
  if (end == nullptr || end != s.data() + s.size() || !(v > 0) || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "min-x min-y width height", separated by spaces and/or commas.
std::optional<Vec2> parseViewBox(std::string_view s) {
  float v[4];
  for (float& out : v) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    const char* end = parseFloat(s, out);
    if (end == nullptr || !std::isfinite(out)) return std::nullopt;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  }
  if (!trim(s).empty() || !(v[2] > 0) || !(v[3] > 0)) return std::nullopt;
  return Vec2{v[2], v[3]};
}

bool isSvgRoot(const pugi::xml_node& n) {
  const std::string_view name = n.name();
  return name == "svg" || (name.size() > 4 && name.substr(name.size() - 4) == ":svg");
}

std::string readFile(const std::string& path, std::size_t limit = std::string::npos) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  if (limit == std::string::npos) {
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string out(limit, '\0');
  in.read(out.data(), static_cast<std::streamsize>(limit));
  out.resize(static_cast<std::size_t>(in.gcount()));
  return out;
}

std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::shared_ptr<Sprite> load(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->size = kMissingSize;
  if (std::string svg = Resources::findFile("sprites/" + name + ".svg"); !svg.empty()) {
    s->path = svg;
    if (auto px = SpriteFile::svgPixelSize(readFile(svg)))
      s->size = *px * (1.0f / kPixelsPerUnit);
    else
      Log::line("sprite without a size: " + svg);
    return s;
  }
  if (std::string png = Resources::findFile("sprites/" + name + ".png"); !png.empty()) {
    s->path = png;
    if (auto px = SpriteFile::pngPixelSize(readFile(png, 32)))
      s->size = *px * (1.0f / kPixelsPerUnit);
    else
      Log::line("sprite is not a PNG: " + png);
    return s;
  }
  Log::line("missing sprite: " + name);
  return s;
}

}  // namespace

namespace SpriteFile {

std::optional<Vec2> svgPixelSize(std::string_view svgText) {
  pugi::xml_document doc;
  if (!doc.load_buffer(svgText.data(), svgText.size(), pugi::parse_default)) return std::nullopt;
  const pugi::xml_node root = doc.document_element();
  if (!isSvgRoot(root)) return std::nullopt;
  const auto w = parsePixels(root.attribute("width").as_string());
  const auto h = parsePixels(root.attribute("height").as_string());
  if (w && h) return Vec2{*w, *h};
  const auto box = parseViewBox(root.attribute("viewBox").as_string());
  if (!box) return std::nullopt;
  // One side given: the other follows the viewBox's proportions.
  if (w) return Vec2{*w, *w * box->y / box->x};
  if (h) return Vec2{*h * box->x / box->y, *h};
  return box;
}

std::optional<Vec2> pngPixelSize(std::string_view b) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (b.size() < 24 || b.substr(0, 8) != std::string_view(kSignature, 8) || b.substr(12, 4) != "IHDR")
    return std::nullopt;
  const std::uint32_t w = bigEndian32(b, 16), h = bigEndian32(b, 20);
  if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24)) return std::nullopt;
  return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace SpriteFile

namespace Sprites {

SpriteRef get(const std::string& name) {
  static std::unordered_map<std::string, SpriteRef> cache;
  static std::uint64_t generation = Resources::generation();
  // Sprites found under other asset roots are looked up again (sprites handed
  // out before stay valid: they are shared).
  if (generation != Resources::generation()) {
    cache.clear();
    generation = Resources::generation();
  }
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, load(name)).first;
  return it->second;
}

}  // namespace Sprites
}  // namespace gf
