/*
 * Starts camera, gallery and save requests through the native package and writes what comes back
 * to the service log. The take and pick methods hand over a free function as callback,
 * cameraAnswer or galleryAnswer, which logs either the failure or the media; the save requests end
 * in savedAnswer. None of these callbacks touches the component, so an answer that arrives after
 * the scene has gone needs no instance. SaveImage chains two requests: the save starts only inside
 * the picture's answer.
 */
#include "services/DS_CrossPlatformCameraAndGallery.hpp"

#include "platform/GameState.hpp"
#include "services/ServiceLog.hpp"
#include "standins/ServiceClock.hpp"

namespace native = gf::native;

gf::Ref<DS_CrossPlatformCameraAndGallery> DS_CrossPlatformCameraAndGallery::instance;
namespace {
// One glue object a run; a new run makes its own.
const bool kept = gf::GameState::enroll(gf::Keep::Run, DS_CrossPlatformCameraAndGallery::instance);
}  // namespace

namespace {

// A set result means failure in these callbacks; an empty one gives an empty string here.
std::string full(const gf::ServiceResult& r) { return r ? r->fullMessage() : std::string(); }

void logThumbnail(const native::Media& m) {
  ServiceLog::line("Thumbnail width: " + std::to_string(m.thumbnail.width) +
                   " / height: " + std::to_string(m.thumbnail.height));
}

// Camera answers: the lines say "mdeia", a failure "failed to take a picture".
void cameraAnswer(const std::optional<native::Media>& media, const gf::ServiceResult& r) {
  // Missing media counts as a failure even without an error, so the media is dereferenced below
  // only when it is there.
  if (r || !media) {
    ServiceLog::line("failed to take a picture: " + full(r));
    return;
  }
  logThumbnail(*media);
  ServiceLog::line("mdeia.Type: " + media->type);
  ServiceLog::line("mdeia.Path: " + media->path);
}

void galleryAnswer(const std::optional<native::Media>& media, const gf::ServiceResult& r) {
  if (r || !media) {
    ServiceLog::line("Failed to pick an image: " + full(r));
    return;
  }
  logThumbnail(*media);
  ServiceLog::line("media.Type: " + media->type);
  ServiceLog::line("media.Path: " + media->path);
}

void savedAnswer(const gf::ServiceResult& r) {
  ServiceLog::line(r ? "Failed: " + full(r) : std::string("Saved"));
}

}  // namespace

void DS_CrossPlatformCameraAndGallery::awake() {
  // While another instance is held, the newcomer destroys its own game object and returns before
  // it can replace the reference.
  if (instance && instance.get() != this) {
    gf::destroy(&gameObject());
    return;
  }
  instance = this;
}

void DS_CrossPlatformCameraAndGallery::update() { gf::ServiceClock::poll(); }

void DS_CrossPlatformCameraAndGallery::Capture() { native::takePicture(kMaxSize, cameraAnswer); }
void DS_CrossPlatformCameraAndGallery::CaptureVideo() { native::takeVideo(kMaxSize, cameraAnswer); }
void DS_CrossPlatformCameraAndGallery::PickImage() { native::pickImage(kMaxSize, galleryAnswer); }
void DS_CrossPlatformCameraAndGallery::PickVideo() { native::pickVideo(kMaxSize, galleryAnswer); }

void DS_CrossPlatformCameraAndGallery::SaveImageToStorage(const gf::ServiceImage& image) {
  native::saveImageToGallery(image, "MyImage", savedAnswer);
}

void DS_CrossPlatformCameraAndGallery::SaveImageScreenShot() {
  native::saveScreenshotToGallery("MyImage", savedAnswer);
}

void DS_CrossPlatformCameraAndGallery::SaveImage() {
  ServiceLog::line("SaveImage test");
  native::takePicture(kMaxSize, [](const std::optional<native::Media>& media, const gf::ServiceResult& r) {
    if (r || !media) {
      ServiceLog::line("failed to take a picture: " + full(r));
      return;
    }
    // What is saved is the answer's thumbnail image, not the file at media->path. The save reports
    // separately through savedAnswer.
    native::saveImageToGallery(media->thumbnail, "MyImage", savedAnswer);
  });
}
