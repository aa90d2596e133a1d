// Native-services glue and the panels on screen: dialogs with their titles,
// messages and buttons, the date picker, the preloader, sharing, the camera
// and gallery failures, and how an open panel holds taps and the back key.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/Physics.hpp"
#include "platform/UiButton.hpp"
#include "scenes/ServicePanels.hpp"
#include "services/DS_CrossPlatformCameraAndGallery.hpp"
#include "services/DS_CrossPlatformDialogs.hpp"
#include "services/DS_CrossPlatformSocial.hpp"
#include "standins/NativeServices.hpp"
#include "standins/VideoAdsClient.hpp"
#include "support/ServicesRig.hpp"

using servicestest::ServicesRig;
namespace ui = gf::ServiceUi;

namespace {

// Creates in the current engine, so every test here builds its ServicesRig before calling this.
// The reference becomes invalid once the game object is destroyed.
template <class T>
T& make(const std::string& name) {
  return gf::Engine::current().createObject(name).addComponent<T>();
}

// Keeps the panel's own order, so comparing the result with a list checks the order of the buttons
// as well as their labels.
std::vector<std::string> labels(const ui::Panel& p) {
  std::vector<std::string> out;
  for (const auto& b : p.buttons) out.push_back(b.label);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- dialogs

struct DialogCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::function<void(DS_CrossPlatformDialogs&)> open;
  // Doubles as the key by which the tests find the open panel, so it has to match to the last
  // character.
  const char* title;
  const char* message;
  std::vector<std::string> buttons;
};
// The rig is a member and is therefore built before SetUp runs, which gives the dialogs component
// an engine to live in. A new fixture is made for every case, so the log starts afresh.
class DialogLogs : public ::testing::TestWithParam<DialogCase> {
 protected:
  void SetUp() override { make<DS_CrossPlatformDialogs>("Dialogs"); }
  ServicesRig rig;
};

// The component made in SetUp is reached through Instance(). An id of 0 means that no panel has
// the title, and the assertion stops the test before get() is dereferenced.
TEST_P(DialogLogs, ShowTheirTextsAndButtons) {
  const DialogCase& c = GetParam();
  c.open(*DS_CrossPlatformDialogs::Instance());
  const ui::PanelId id = ui::findByTitle(c.title);
  ASSERT_NE(id, 0);
  EXPECT_EQ(ui::get(id)->message, c.message);
  EXPECT_EQ(labels(*ui::get(id)), c.buttons);
}

// The dialog is opened again for each button, because a press closes it. For "Complex" that makes
// three rounds, expecting "Yes button pressed", "No button pressed" and "Later button pressed" in
// that order. Comparing the whole log also rules out extra lines.
TEST_P(DialogLogs, EveryButtonPressIsLogged) {
  const DialogCase& c = GetParam();
  std::vector<std::string> expected;
  for (const std::string& button : c.buttons) {
    c.open(*DS_CrossPlatformDialogs::Instance());
    ASSERT_TRUE(rig.press(c.title, button));
    expected.push_back(button + " button pressed");
  }
  EXPECT_EQ(rig.log(), expected);
}

// Titles and messages are compared exactly, including the space after "Confirmation", so a changed
// text in the glue needs the same change here.
const DialogCase kDialogs[] = {
    {"Message", [](auto& d) { d.Message("Hello", "Good day"); }, "Hello", "Good day", {"Okay"}},
    {"Dialog", [](auto& d) { d.Dialog(); }, "Save", "Do you want to save your progress?", {"Yes", "No"}},
    {"Destructive",
     [](auto& d) { d.DestructiveDialog(); },
     "Confirmation ",
     "Do you want to delete this item?",
     {"Cancel", "Delete"}},
    {"Complex",
     [](auto& d) { d.ComplexDialog(); },
     "Save",
     "Do you want to save your progress>",
     {"Yes", "No", "Later"}},
};
INSTANTIATE_TEST_SUITE_P(ServicesNative, DialogLogs, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServicesNative, DestructiveButtonIsMarkedAsSuch) {
  ServicesRig rig;
  make<DS_CrossPlatformDialogs>("Dialogs").DestructiveDialog();
  const ui::Panel* p = ui::get(ui::findByTitle("Confirmation "));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->buttons[0].style, ui::Style::Negative);
  // The index follows the order in which the dialog adds its buttons: 0 is "Cancel", 1 is
  // "Delete".
  EXPECT_EQ(p->buttons[1].style, ui::Style::Destructive);
}

TEST(ServicesNative, MessageClosesItselfAfterTwoSeconds) {
  ServicesRig rig;
  make<DS_CrossPlatformDialogs>("Dialogs").Message("Note", "Soon gone");
  // The two waits lie on either side of the limit, at 1.9 and 2.1 seconds, so the test does not
  // depend on which frame reaches exactly 2.
  rig.seconds(1.9);
  EXPECT_TRUE(rig.panelOpen("Note"));
  rig.seconds(0.2);
  EXPECT_FALSE(rig.panelOpen("Note"));
  EXPECT_TRUE(rig.log().empty()) << "closing by itself presses nothing";
}

TEST(ServicesNative, PreloaderUnlocksAfterTwoSecondsEvenWhenItsSceneIsGone) {
  ServicesRig rig;
  ensureServiceHost();  // the host outlives the scene and keeps the clock going
  auto& dialogs = make<DS_CrossPlatformDialogs>("Dialogs");
  dialogs.Preloader();
  EXPECT_TRUE(gf::native::screenLocked());
  // From here on the dialogs reference must not be used. The unlock still has to come, so it
  // cannot depend on the component that asked for the lock.
  gf::destroy(&dialogs.gameObject());
  rig.seconds(1.9);
  EXPECT_TRUE(gf::native::screenLocked());
  gf::Time::setTimeScale(0);  // a paused game does not keep the lock either
  // Brings the total to 2.1 seconds. With the time scale at 0 the lock can only run out if its
  // clock ignores that scale.
  rig.seconds(0.2);
  EXPECT_FALSE(gf::native::screenLocked());
}

TEST(ServicesNative, DatePickerStepsDaysAndReportsThePick) {
  ServicesRig rig;
  auto& dialogs = make<DS_CrossPlatformDialogs>("Dialogs");
  dialogs.PickDate();
  const gf::native::Date today = gf::native::today();
  char start[16];
  // The panel shows the date padded with zeros, such as 2026-03-07. That is ten characters and a
  // terminator, which fits the buffer of 16.
  std::snprintf(start, sizeof start, "%04d-%02d-%02d", today.year, today.month, today.day);
  const ui::PanelId id = ui::findByTitle("Pick a date");
  ASSERT_NE(id, 0);
  EXPECT_EQ(ui::get(id)->message, start);
  // One step forward and one back must end on today, also across the end of a month: January 31,
  // February 1, January 31. The log can then be checked against today's date, where month and day
  // are written without padding, 3 rather than 03.
  ASSERT_TRUE(ui::press(id, "Next day"));
  ASSERT_TRUE(ui::press(id, "Previous day"));
  ASSERT_TRUE(ui::press(id, "Done"));
  EXPECT_EQ(rig.log(), (std::vector<std::string>{"Date picked result.Year: " + std::to_string(today.year),
                                                 "Date picked result.Month: " + std::to_string(today.month),
                                                 "Date picked result.Day: " + std::to_string(today.day)}));
  // The picker is opened again only after the exact log comparison above, since cancelling adds a
  // line of its own.
  dialogs.PickDate();
  ASSERT_TRUE(rig.press("Pick a date", "Cancel"));
  EXPECT_TRUE(rig.logged("Failed to pick a date: Cancelled: the player closed the date picker"));
}

TEST(ServicesNative, RateUsLogsTheReviewPrompt) {
  {
    // The inner block ends this rig before the one with default settings is built, so the two are
    // not alive together and their logs stay apart.
    nlohmann::json settings;
    settings["store"]["android"] = "https://example.org/gemfall";
    ServicesRig rig(settings);
    make<DS_CrossPlatformDialogs>("Dialogs").RateUsDialog();
    EXPECT_EQ(rig.log(),
              std::vector<std::string>{"stand-in native services: would show the store review prompt "
                                       "for https://example.org/gemfall"});
  }
  // Without a store page of the game there is nothing to review on.
  ServicesRig rig;
  make<DS_CrossPlatformDialogs>("Dialogs").RateUsDialog();
  EXPECT_EQ(rig.log(), std::vector<std::string>{"stand-in native services: no store review prompt: the game "
                                                "has no store page yet"});
  EXPECT_TRUE(rig.panelOpen("No store page yet"));
}

// ---------------------------------------------------------------- sharing

TEST(ServicesNative, SharingLogsWhatWasNotSharedAndItsResult) {
  ServicesRig rig;
  auto& social = make<DS_CrossPlatformSocial>("Sharing");
  social.DS_SystemSharingDialog();
  social.DS_Whatsapp();
  social.DS_SendMailDialog();
  // The three calls leave notices with the same title. A press returns false once no such panel is
  // left, so the condition both closes them and ends the loop.
  while (rig.press("Not available offline", "Okay")) {
  }
  rig.seconds(0.3);
  EXPECT_TRUE(
      rig.logged("stand-in native services: nothing shared through the system share sheet: text \"hello "
                 "everyone good day!\", link https://www.facebook.com/gemfallgame, a 32 x 32 picture (not "
                 "available offline)"));
  EXPECT_TRUE(rig.loggedStartingWith("stand-in native services: nothing shared through WhatsApp: "));
  EXPECT_TRUE(
      rig.loggedStartingWith("stand-in native services: no e-mail sent to friends@gemfall.example, "
                             "subject \"Subject\": "));
  // The system sheet and WhatsApp share one failure text, hence 2, while the mail has its own,
  // hence 1.
  EXPECT_EQ(rig.count("Failed to share: NotAvailable: sharing is not available offline"), 2);
  EXPECT_EQ(rig.count("Failed to share: NotAvailable: e-mail is not available offline"), 1);
  EXPECT_FALSE(rig.logged("Sharing Completed."));
  const gf::ServiceImage icon = DS_CrossPlatformSocial::ShareContent().image.value();
  // Four bytes a pixel: 32 x 32 x 4 = 4096. The first four, 255, 0, 0, 255, are one opaque red
  // pixel.
  ASSERT_EQ(icon.rgba.size(), 32u * 32u * 4u);
  EXPECT_EQ((std::vector<std::uint8_t>(icon.rgba.begin(), icon.rgba.begin() + 4)),
            (std::vector<std::uint8_t>{255, 0, 0, 255}));
}

TEST(ServicesNative, FailedSharingIsLogged) {
  ServicesRig rig(ServicesRig::failing({"native.share"}));
  make<DS_CrossPlatformSocial>("Sharing").DS_Twitter();
  // Unlike the offline case, no notice is pressed away here: the forced failure reaches the log
  // after the wait alone.
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged(
      "Failed to share: StandInFailure: the stand-in native services were told to fail (\"native.share\")"));
}

// ---------------------------------------------------------------- camera and gallery

struct MediaCase {
  const char* name;
  std::function<void(DS_CrossPlatformCameraAndGallery&)> call;
  // The complete log expected after the call, in order. SaveImage has two lines because it writes
  // one of its own before the failure.
  std::vector<std::string> lines;
};
class Media : public ::testing::TestWithParam<MediaCase> {};

// The log is read three frames after the call, which leaves time for a failure that is reported
// later than the call itself.
TEST_P(Media, ReportsNotSupportedThroughItsFailurePath) {
  ServicesRig rig;
  GetParam().call(make<DS_CrossPlatformCameraAndGallery>("CameraAndGallery"));
  rig.frames(3);
  EXPECT_EQ(rig.log(), GetParam().lines);
}

// The error code and its message as the glue joins them. Each case puts its own prefix in front,
// as in "Failed: NotSupported: not supported on this device".
const std::string kNotSupported = "NotSupported: not supported on this device";
INSTANTIATE_TEST_SUITE_P(
    ServicesNative, Media,
    ::testing::Values(
        MediaCase{"Capture", [](auto& m) { m.Capture(); }, {"failed to take a picture: " + kNotSupported}},
        MediaCase{"CaptureVideo",
                  [](auto& m) { m.CaptureVideo(); },
                  {"failed to take a picture: " + kNotSupported}},
        MediaCase{"PickImage", [](auto& m) { m.PickImage(); }, {"Failed to pick an image: " + kNotSupported}},
        MediaCase{"PickVideo", [](auto& m) { m.PickVideo(); }, {"Failed to pick an image: " + kNotSupported}},
        MediaCase{"SaveImageToStorage",
                  [](auto& m) {
                    m.SaveImageToStorage(gf::native::makeIcon(4, 4, {1, 1, 1, 1}));
                  },
                  {"Failed: " + kNotSupported}},
        MediaCase{
            "SaveImageScreenShot", [](auto& m) { m.SaveImageScreenShot(); }, {"Failed: " + kNotSupported}},
        MediaCase{"SaveImage",
                  [](auto& m) { m.SaveImage(); },
                  {"SaveImage test", "failed to take a picture: " + kNotSupported}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- panels on screen

class PanelsOnScreen : public ::testing::Test {
 protected:
  // The host is created before the scene's objects, and the back key test relies on that order:
  // its reader comes later and must find the key already taken.
  void SetUp() override {
    ensureServiceHost();
    dialogs = &make<DS_CrossPlatformDialogs>("Dialogs");
    // A button of the scene, where the dialog's dimmer will cover it.
    gf::GameObject& b = rig.engine->createObject("scene button");
    b.transform.localPosition = {0, -4.5f, 0};
    // Around y = -4.5 a height of 1 reaches from -5 to -4, just above the banner, which is
    // expected below -5.
    b.addComponent<gf::BoxCollider2D>().size = {2, 1};
    b.addComponent<gf::UiButton>().onClick = [this] { ++sceneClicks; };
    sceneButton = &b;
    rig.frames(1);
  }
  ServicesRig rig;
  // Both pointers refer to objects held by the engine and are set in SetUp, so the fixture must
  // not delete them.
  DS_CrossPlatformDialogs* dialogs = nullptr;
  gf::GameObject* sceneButton = nullptr;
  int sceneClicks = 0;
};

TEST_F(PanelsOnScreen, OpenDialogHoldsTapsAndItsButtonsWork) {
  // This first tap proves that the button works. Without it, an unchanged count behind the dialog
  // would show nothing.
  rig.tap(*sceneButton);
  ASSERT_EQ(sceneClicks, 1);
  dialogs->Dialog();
  rig.frames(2);
  rig.tap(*sceneButton);
  EXPECT_EQ(sceneClicks, 1) << "the scene behind the dialog takes no taps";
  // On screen, a panel's button is a game object named after its label, which exists only while
  // the panel is shown. Hence the frames run before looking for it, both after opening and after
  // closing.
  gf::GameObject* yes = gf::find("Yes");
  ASSERT_NE(yes, nullptr);
  rig.tap(*yes);
  EXPECT_TRUE(rig.logged("Yes button pressed"));
  rig.frames(2);
  EXPECT_EQ(gf::find("Yes"), nullptr) << "the closed dialog is taken off the screen";
  rig.tap(*sceneButton);
  EXPECT_EQ(sceneClicks, 2);
}

TEST_F(PanelsOnScreen, BackKeyAnswersTheDialogAndGoesNoFurther) {
  // Behind the host (created later) a scene behaviour reads the back key.
  struct BackReader : gf::Behaviour {
    int seen = 0;
    // Counts the frames in which the key reads as pressed, so a key already used by the dialog
    // adds nothing.
    void update() override { seen += gf::Input::backPressed() ? 1 : 0; }
  };
  auto& reader = make<BackReader>("reader");
  rig.frames(1);
  dialogs->Dialog();
  rig.back();
  EXPECT_TRUE(rig.logged("No button pressed"));
  EXPECT_FALSE(rig.panelOpen("Save"));
  EXPECT_EQ(reader.seen, 0);
  rig.back();  // no dialog: the game has the key
  EXPECT_EQ(reader.seen, 1);
}

TEST_F(PanelsOnScreen, BannerLeavesTheRestOfTheScreenToTheGame) {
  gf::videoads::initialize("g", true);
  // Lets the ads client finish starting before a banner is asked for.
  rig.seconds(1.2);
  gf::videoads::showBanner("banner");
  rig.frames(2);
  ASSERT_NE(gf::find("AdBanner"), nullptr);
  EXPECT_LT(gf::find("AdBanner")->worldPosition().y, -5.0f) << "at the bottom of the screen";
  rig.tap(*sceneButton);
  EXPECT_EQ(sceneClicks, 1);
}

TEST_F(PanelsOnScreen, PanelsFollowTheCamera) {
  // The camera is moved before the dialog opens, so a panel placed at fixed world coordinates
  // would lie far outside the view. The tap at the end checks that the hit area moved along with
  // the picture.
  gf::Camera::main().position = {0, 20};
  dialogs->Dialog();
  rig.frames(2);
  gf::GameObject* yes = gf::find("Yes");
  ASSERT_NE(yes, nullptr);
  const gf::Vec2 screen = gf::Camera::main().worldToScreen({yes->worldPosition().x, yes->worldPosition().y});
  EXPECT_GT(screen.y, 0);
  EXPECT_LT(screen.y, gf::Screen::kHeight);
  rig.tap(*yes);
  EXPECT_TRUE(rig.logged("Yes button pressed"));
}
