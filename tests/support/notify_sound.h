#pragma once
// For tests of the notification sound: a tiny WAV whose scaled copy is easy
// to predict, and a wait for the one-at-a-time player to go idle.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "desktop/wav_volume.h"

namespace zolva::test {

inline std::string tiny_wav() {
  std::string frames;
  for (int v : {1000, -1000, 3, -3}) {
    frames.push_back(static_cast<char>(v & 0xff));
    frames.push_back(static_cast<char>((v >> 8) & 0xff));
  }
  return build_wav_pcm(1, 2, 8000, frames);
}

// True once the player is idle; false after five seconds of waiting.
inline bool settles(const std::shared_ptr<std::atomic<bool>>& busy) {
  for (int i = 0; i < 1000 && busy->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !busy->load();
}

}  // namespace zolva::test
