#pragma once
// The notification sound's worker: scales and plays one sound off the GUI
// thread.
#include <atomic>
#include <memory>
#include <string>

namespace zolva {

class DesktopPlatform;

// Scales `wav` to `volume` and plays it; any failure is swallowed. Returns
// whether the playback was reached and succeeded.
bool play_scaled_wav(DesktopPlatform& platform, const std::string& wav, double volume);

// Runs play_scaled_wav on a detached thread that owns copies of everything
// it uses, and lowers `busy` when it ends, in every case (also when the
// thread cannot be started). The caller raises `busy` first.
void start_notify_sound(std::shared_ptr<DesktopPlatform> platform, std::shared_ptr<std::atomic<bool>> busy,
                        std::string wav, double volume);

}  // namespace zolva
