/*
 * Sends one set of items, a greeting, the configured link and a red icon, to the system share
 * sheet, to a single app or into a mail. The sending methods build the items afresh through
 * ShareContent and differ mainly in the target, and their answers all end in PrintSharingResult.
 */
#include "services/DS_CrossPlatformSocial.hpp"

#include "services/ServiceLog.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"

namespace native = gf::native;

void DS_CrossPlatformSocial::update() { gf::ServiceClock::poll(); }

// The link is read from the settings on each call, so a changed setting shows in the next share.
native::ShareItems DS_CrossPlatformSocial::ShareContent() {
  return {"hello everyone good day!", gf::ServiceSettings::text("social.shareLink"),
          native::makeIcon(32, 32, gf::Color{1, 0, 0, 1})};
}

// Static and free of component state, so it can serve as the callback even after the object is
// gone.
void DS_CrossPlatformSocial::PrintSharingResult(const gf::ServiceResult& result) {
  ServiceLog::line(result ? "Failed to share: " + result->fullMessage() : std::string("Sharing Completed."));
}

void DS_CrossPlatformSocial::DS_SystemSharingDialog() {
  native::share(native::ShareTarget::SystemSheet, ShareContent(), PrintSharingResult);
}
void DS_CrossPlatformSocial::DS_Facebook() {
  native::share(native::ShareTarget::Facebook, ShareContent(), PrintSharingResult);
}
void DS_CrossPlatformSocial::DS_Instagram() {
  native::share(native::ShareTarget::Instagram, ShareContent(), PrintSharingResult);
}
void DS_CrossPlatformSocial::DS_Twitter() {
  native::share(native::ShareTarget::Twitter, ShareContent(), PrintSharingResult);
}
void DS_CrossPlatformSocial::DS_Whatsapp() {
  native::share(native::ShareTarget::WhatsApp, ShareContent(), PrintSharingResult);
}

void DS_CrossPlatformSocial::DS_SendMailDialog() {
  native::sendMail("Subject", ShareContent(), {gf::ServiceSettings::text("social.mailRecipient")},
                   PrintSharingResult);
}
