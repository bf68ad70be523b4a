/*
 * Plays a sound on two detached threads per request: one plays, the other waits for it with a time
 * limit. They share a Playback record under its mutex. A playback that outlasts the wait is
 * counted as hanging until it returns, and new requests are refused while that count is at its
 * limit.
 */
#include "desktop/notify_sound.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "desktop/desktop_platform.h"
#include "desktop/wav_volume.h"

namespace zolva {

namespace {

std::atomic<int> g_hanging{0};

// Shared by a worker and its playback; whichever ends last frees it.
struct Playback {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  // Set by the waiting thread to tell the player that it was counted in g_hanging and must take
  // itself off again.
  bool given_up = false;
};

}  // namespace

bool play_scaled_wav(DesktopPlatform& platform, const std::string& wav, double volume) {
  try {
    return platform.play_wav(scale_wav_volume(wav, volume));
  } catch (...) {
    return false;
  }
}

std::chrono::milliseconds wav_duration(const std::string& wav) {
  const std::optional<WavPcm> pcm = parse_wav_pcm(wav);
  if (!pcm || pcm->frame_rate == 0 || pcm->channels <= 0 || pcm->sample_width <= 0)
    return std::chrono::milliseconds(0);
  const double frames = static_cast<double>(pcm->frames.size()) / (pcm->channels * pcm->sample_width);
  // The extra millisecond covers the truncation: 44100 frames at 44100 Hz give 1001.
  return std::chrono::milliseconds(static_cast<long long>(frames * 1000.0 / pcm->frame_rate) + 1);
}

int hanging_notify_playbacks() { return g_hanging.load(); }

void start_notify_sound(std::shared_ptr<DesktopPlatform> platform, std::shared_ptr<std::atomic<bool>> busy,
                        std::string wav, double volume, std::chrono::milliseconds grace) {
  if (g_hanging.load() >= MAX_HANGING_PLAYBACKS) {
    busy->store(false);
    return;
  }
  try {
    // Detached: a sound still playing at exit is cut off with the process.
    std::thread([platform, busy, wav = std::move(wav), volume, grace] {
      try {
        const auto bound = wav_duration(wav) + grace;
        auto state = std::make_shared<Playback>();
        // The player captures its own copies and the shared state, because it may outlive the
        // waiting thread.
        std::thread([platform, wav, volume, state] {
          play_scaled_wav(*platform, wav, volume);
          std::lock_guard lock(state->mu);
          state->done = true;
          // The same lock covers done, given_up and the counter, so a playback is either finished
          // in time or counted once and later uncounted once.
          if (state->given_up) g_hanging.fetch_sub(1);
          state->cv.notify_all();
        }).detach();
        std::unique_lock lock(state->mu);
        if (!state->cv.wait_for(lock, bound, [&] { return state->done; })) {
          state->given_up = true;
          g_hanging.fetch_add(1);
        }
      } catch (...) {
      }
      busy->store(false);
    }).detach();
  } catch (...) {
    busy->store(false);
  }
}

}  // namespace zolva
