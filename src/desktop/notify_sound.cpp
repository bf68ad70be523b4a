#include "desktop/notify_sound.h"

#include <thread>

#include "desktop/desktop_platform.h"
#include "desktop/wav_volume.h"

namespace zolva {

bool play_scaled_wav(DesktopPlatform& platform, const std::string& wav, double volume) {
  try {
    return platform.play_wav(scale_wav_volume(wav, volume));
  } catch (...) {
    return false;
  }
}

void start_notify_sound(std::shared_ptr<DesktopPlatform> platform, std::shared_ptr<std::atomic<bool>> busy,
                        std::string wav, double volume) {
  try {
    // Detached: a sound still playing at exit is cut off with the process.
    std::thread([platform, busy, wav = std::move(wav), volume] {
      play_scaled_wav(*platform, wav, volume);
      busy->store(false);
    }).detach();
  } catch (...) {
    busy->store(false);
  }
}

}  // namespace zolva
