// Camera and gallery: pictures, videos and saving images (size limit 1024).
#pragma once

#include "platform/Engine.hpp"
#include "standins/NativeServices.hpp"

class DS_CrossPlatformCameraAndGallery : public gf::Behaviour {
 public:
  static gf::Ref<DS_CrossPlatformCameraAndGallery> instance;
  static DS_CrossPlatformCameraAndGallery* Instance() { return instance.get(); }
  // Handed as the size limit to every take and pick request, videos included; the save requests
  // take no limit.
  static constexpr int kMaxSize = 1024;

  void awake() override;
  void update() override;

  void Capture();
  void CaptureVideo();
  void PickImage();
  void PickVideo();
  // The caller supplies the image; SaveImage gets one from the camera first.
  void SaveImageToStorage(const gf::ServiceImage& image);
  void SaveImageScreenShot();
  void SaveImage();
};
