// The sound worker against a device that hangs: the busy flag comes down a
// bounded time after the sound's length, and the next sound plays.
#include "desktop/notify_sound.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "desktop/desktop_platform.h"
#include "support/notify_sound.h"

namespace zolva::test {
namespace {

// Every playback hangs until released.
class HangingSound : public DesktopPlatform {
 public:
  bool accepts_toolkit_platform(std::string_view) const override { return false; }
  bool set_click_through(NativeWindowId, bool, double) override { return false; }
  bool hotkeys_available() const override { return false; }
  bool register_hotkey(int, int, int) override { return false; }
  void unregister_hotkey(int) override {}
  std::vector<int> drain_hotkeys() override { return {}; }
  std::optional<KeyStates> key_states(const std::array<int, 3>&) override { return std::nullopt; }
  bool sound_available() const override { return true; }
  bool play_wav(const std::string&) override {
    std::unique_lock lock(mu);
    ++started;
    cv.notify_all();
    cv.wait(lock, [&] { return released; });
    return true;
  }
  bool wait_started(int n) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, std::chrono::seconds(5), [&] { return started >= n; });
  }
  void release() {
    std::lock_guard lock(mu);
    released = true;
    cv.notify_all();
  }

  std::mutex mu;
  std::condition_variable cv;
  int started = 0;
  bool released = false;
};

TEST(NotifySoundWorker, HangingDeviceCostsOneSoundNotTheNext) {
  auto device = std::make_shared<HangingSound>();
  auto busy = std::make_shared<std::atomic<bool>>(true);
  const auto grace = std::chrono::milliseconds(50);
  start_notify_sound(device, busy, tiny_wav(), 0.5, grace);
  ASSERT_TRUE(device->wait_started(1));
  EXPECT_TRUE(settles(busy));  // the worker gave up on the hanging playback
  EXPECT_EQ(hanging_notify_playbacks(), 1);

  busy->store(true);
  start_notify_sound(device, busy, tiny_wav(), 0.5, grace);
  EXPECT_TRUE(device->wait_started(2));  // the next sound reaches the device
  EXPECT_TRUE(settles(busy));

  // Past the limit of hanging playbacks a request is dropped at once.
  busy->store(true);
  start_notify_sound(device, busy, tiny_wav(), 0.5, grace);
  ASSERT_TRUE(device->wait_started(3));
  ASSERT_TRUE(settles(busy));
  ASSERT_EQ(hanging_notify_playbacks(), MAX_HANGING_PLAYBACKS);
  busy->store(true);
  start_notify_sound(device, busy, tiny_wav(), 0.5, grace);
  EXPECT_FALSE(busy->load());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  {
    std::lock_guard lock(device->mu);
    EXPECT_EQ(device->started, 3);
  }

  device->release();
  for (int i = 0; i < 500 && hanging_notify_playbacks() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(hanging_notify_playbacks(), 0);
}

TEST(NotifySoundWorker, DurationOfTheSound) {
  EXPECT_EQ(wav_duration(build_wav_pcm(2, 2, 8000, std::string(4 * 8000, '\0'))).count(), 1001);
  EXPECT_EQ(wav_duration("not a wav").count(), 0);
}

}  // namespace
}  // namespace zolva::test
