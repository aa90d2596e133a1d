// The ad platform the cross-platform ad glue starts with.
#pragma once

enum class StateAdvertisement { Admob = 0, VideoAds = 1 };
