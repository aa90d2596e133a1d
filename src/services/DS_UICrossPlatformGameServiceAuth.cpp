/*
 * Keeps a sign-in panel in step with the game services: Refresh redraws the whole panel from the
 * current sign-in state, once in awake and again whenever the player-updated callback runs. A
 * click on the button only calls ToggleSignIn and changes no label itself. The callbacks hold a
 * gf::Ref, not a bare pointer, because they can run after the panel is gone.
 */
#include "services/DS_UICrossPlatformGameServiceAuth.hpp"

#include "platform/Translate.hpp"
#include "services/DS_CrossPlatformGameService.hpp"
#include "standins/GameServicesClient.hpp"

void DS_UICrossPlatformGameServiceAuth::awake() {
  Refresh();
  const gf::Ref<DS_UICrossPlatformGameServiceAuth> self(this);
  // The token is kept so that onDestroy can end the subscription.
  playerUpdatedToken_ = gf::games::addPlayerUpdated([self] {
    if (DS_UICrossPlatformGameServiceAuth* p = self.get()) p->Refresh();
  });
  if (m_connect) m_connect->onClick = [] { DS_CrossPlatformGameService::ToggleSignIn(); };
}

// The services keep their subscribers; a panel that is gone must not stay one.
void DS_UICrossPlatformGameServiceAuth::onDestroy() {
  // Zero means no subscription, so a panel that never subscribed removes nothing.
  if (playerUpdatedToken_ != 0) gf::games::removePlayerUpdated(playerUpdatedToken_);
  playerUpdatedToken_ = 0;
}

void DS_UICrossPlatformGameServiceAuth::setConnectText(const char* text) {
  if (!m_connect) return;
  if (auto* label = m_connect->gameObject().getComponentInChildren<gf::TextLabel>(true))
    label->text = gf::tr(text);
}

void DS_UICrossPlatformGameServiceAuth::showLoader(bool on) {
  if (m_userAvatarLoader) m_userAvatarLoader->setActive(on);
}

// The button reads "Sign In" / "Sign Out" as a player expects; the glue's log
// lines ("Singed In", ...) keep their own wording for the logs that read them.
void DS_UICrossPlatformGameServiceAuth::Refresh() {
  if (!gf::games::signedIn()) {
    // The text goes in untranslated; setConnectText does the gf::tr lookup.
    setConnectText(gf::trLater("Sign In"));
    if (m_userName) m_userName->text = gf::tr("Signed out");
    if (m_userAlias) m_userAlias->text.clear();
    if (m_userId) m_userId->text.clear();
    if (m_userAvatar) {
      m_userAvatar->sprite = nullptr;
      m_userAvatar->visible = false;
    }
    showLoader(false);
    return;
  }
  const gf::games::PlayerInfo player = gf::games::player();
  if (m_userId) m_userId->text = player.id;
  if (m_userAlias) m_userAlias->text = player.alias;
  if (m_userName) m_userName->text = player.displayName;
  // The loader goes on before the request, so a callback that runs at once can still turn it off.
  showLoader(true);
  const gf::Ref<DS_UICrossPlatformGameServiceAuth> self(this);
  gf::games::loadAvatar([self](const std::string& spriteName) {
    DS_UICrossPlatformGameServiceAuth* p = self.get();
    if (p == nullptr) return;
    // The player may have signed out while the picture loaded; a late picture must not appear on a
    // signed-out panel.
    if (gf::games::signedIn() && !spriteName.empty() && p->m_userAvatar) {
      p->m_userAvatar->sprite = gf::Sprites::get(spriteName);
      p->m_userAvatar->visible = true;
    }
    p->showLoader(false);
  });
  setConnectText(gf::trLater("Sign Out"));
}
