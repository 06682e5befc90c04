// android_runtime.h: the simulated Android activity (present only in the android profile).
#pragma once

#include <string>

namespace services::android {

// True when the app runs in the android profile, where the activity exists.
bool Available();
// The activity's private files directory: <data-dir>/android/files, created on demand.
std::string FilesDir();

}  // namespace services::android
