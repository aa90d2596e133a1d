// The open service panels, newest last.
#include "standins/ServiceUi.hpp"

#include <algorithm>

#include "platform/Backend.hpp"
#include "platform/Translate.hpp"

namespace gf::ServiceUi {

namespace {

// Keeps the open panels in one list in opening order, so the last is the topmost, and raises a
// revision counter when the list or a message changes. A press finds the panel by id and the
// button by label, closes the panel and then runs the action. The back key takes the same path,
// starting from the topmost panel that is not a banner.
struct Entry {
  PanelId id;
  Panel panel;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> e;
  return e;
}
// Starts at 1 so that 0 can mean "no panel" in topModal() and findByTitle().
PanelId g_next = 1;
std::uint64_t g_revision = 0;

Entry* find(PanelId id) {
  for (Entry& e : entries())
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace

PanelId open(Panel panel) {
  const PanelId id = g_next++;
  entries().push_back({id, std::move(panel)});
  ++g_revision;
  return id;
}

bool close(PanelId id) {
  auto& all = entries();
  auto it = std::find_if(all.begin(), all.end(), [id](const Entry& e) { return e.id == id; });
  if (it == all.end()) return false;
  all.erase(it);
  ++g_revision;
  return true;
}

bool press(PanelId id, std::string_view label) {
  Entry* e = find(id);
  if (e == nullptr) return false;
  auto b = std::find_if(e->panel.buttons.begin(), e->panel.buttons.end(),
                        [label](const Button& x) { return x.label == label; });
  if (b == e->panel.buttons.end()) return false;
  // The action may open or close panels, so it runs on a copy once the panel is gone.
  std::function<void()> action = b->onPress;
  // Closing erases the entry, so neither e nor b may be used after this line.
  if (!b->keepOpen) close(id);
  if (action) action();
  return true;
}

bool back() {
  const PanelId id = topModal();
  if (id == 0) return false;
  const Entry* e = find(id);
  // Without a back label nothing is pressed, yet the key still counts as used up because the panel
  // holds the screen.
  if (!e->panel.backLabel.empty()) press(id, std::string(e->panel.backLabel));
  return true;
}

bool isOpen(PanelId id) { return find(id) != nullptr; }

const Panel* get(PanelId id) {
  Entry* e = find(id);
  return e ? &e->panel : nullptr;
}

void setMessage(PanelId id, std::string message) {
  if (Entry* e = find(id)) {
    e->panel.message = std::move(message);
    ++g_revision;
  }
}

std::vector<PanelId> openIds() {
  std::vector<PanelId> out;
  for (const Entry& e : entries()) out.push_back(e.id);
  return out;
}

PanelId topModal() {
  const auto& all = entries();
  // Searches from the newest down and skips banners: with dialog 1 open and banner 2 above it, the
  // answer is 1.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->panel.kind != Kind::Banner) return it->id;
  return 0;
}

PanelId findByTitle(std::string_view title) {
  const auto& all = entries();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->panel.title == title) return it->id;
  return 0;
}

std::uint64_t revision() { return g_revision; }

void closeAll() {
  // With nothing open the revision stays put, which spares views a needless rebuild.
  if (entries().empty()) return;
  entries().clear();
  ++g_revision;
}

PanelId notice(std::string title, std::string message, std::function<void()> closed) {
  Panel p;
  p.kind = Kind::Dialog;
  p.title = std::move(title);
  p.message = std::move(message);
  p.buttons.push_back({gf::trLater("Okay"), Style::Positive, std::move(closed)});
  // Must match the button's label exactly, since press() looks the button up by its text.
  p.backLabel = gf::trLater("Okay");
  return open(std::move(p));
}

bool openGamePage(const std::string& url) {
  if (url.empty()) {
    notice(kNoStorePage, gf::trLater("The game has no page of its own to open yet."));
    return false;
  }
  return Application::openUrl(url);
}

}  // namespace gf::ServiceUi
