#pragma once
// The notification sound's worker: scales and plays one sound off the GUI
// thread.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace zolva {

class DesktopPlatform;

// How long the worker waits beyond the sound's own length for a playback
// that does not come back (a sound device that hangs).
inline constexpr std::chrono::milliseconds NOTIFY_SOUND_GRACE{1500};
// Playbacks given up on that still hang; while this many do, a request is
// dropped instead of tying up one more thread.
inline constexpr int MAX_HANGING_PLAYBACKS = 3;

// Scales `wav` to `volume` and plays it; any failure is swallowed. Returns
// whether the playback was reached and succeeded.
bool play_scaled_wav(DesktopPlatform& platform, const std::string& wav, double volume);

// The length of a WAV image's sound; zero when it cannot be read.
std::chrono::milliseconds wav_duration(const std::string& wav);

// Runs play_scaled_wav on a detached worker that owns copies of everything
// it uses, and lowers `busy` when it ends, in every case (also when the
// thread cannot be started). The caller raises `busy` first. The worker
// waits for the playback at most the sound's length plus `grace`; a playback
// that hangs longer is left to itself, so that the next sound can play.
void start_notify_sound(std::shared_ptr<DesktopPlatform> platform, std::shared_ptr<std::atomic<bool>> busy,
                        std::string wav, double volume, std::chrono::milliseconds grace = NOTIFY_SOUND_GRACE);

// Playbacks that outlived their worker and still hang.
int hanging_notify_playbacks();

}  // namespace zolva
