// Leaving the game: quitting, and opening web links in the system browser;
// and what the game asks of the device: the display kept on, a buzz.
#include <cctype>
#include <string_view>

#include "platform/Backend.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"

namespace gf::Application {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// A web link with a host, and nothing a browser launcher could read as a
// second argument or a control sequence.
bool isWebLink(std::string_view url) {
  std::size_t scheme = 0;
  if (startsWithNoCase(url, "https://"))
    scheme = 8;
  else if (startsWithNoCase(url, "http://"))
    scheme = 7;
  else
    return false;
  if (url.size() == scheme || url[scheme] == '/') return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// The refused text goes into the log with its control characters masked.
std::string printable(std::string_view s) {
  std::string out(s.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool openUrl(const std::string& url) {
  if (!isWebLink(url)) {
    Log::line("refused link (http and https only): " + printable(url));
    return false;
  }
  Backend* backend = Engine::exists() ? Engine::current().backend() : nullptr;
  if (backend)
    backend->openUrl(url);
  else
    Log::line("open url: " + url);
  return true;
}

void quit() {
  if (Engine::exists()) Engine::current().quit();
}

namespace {
bool g_screenOn = false;
std::vector<int>& vibrations() {
  static std::vector<int> v;
  return v;
}
Backend* backend() { return Engine::exists() ? Engine::current().backend() : nullptr; }
}  // namespace

void keepScreenOn(bool on) {
  if (on == g_screenOn) return;
  g_screenOn = on;
  if (Backend* b = backend()) b->keepScreenOn(on);
}

bool screenKeptOn() { return g_screenOn; }

void vibrate(int ms) {
  if (ms <= 0) return;
  vibrations().push_back(ms);
  if (Backend* b = backend()) b->vibrate(ms);
}

std::vector<int> takeVibrations() {
  std::vector<int> out;
  out.swap(vibrations());
  return out;
}

namespace {
std::function<void()>& leavingHandler() {
  static std::function<void()> h;
  return h;
}
}  // namespace

void setLeavingHandler(std::function<void()> handler) { leavingHandler() = std::move(handler); }

void leaving() {
  if (leavingHandler()) leavingHandler()();
}

}  // namespace gf::Application
