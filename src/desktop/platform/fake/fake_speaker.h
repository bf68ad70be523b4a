#pragma once
// A voice for tests: keeps what it was asked to say; `voice` says whether
// one exists. With `fails_late` it starts, and a test calls fail_late() for
// the engine that finds out afterwards that nothing can be heard.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/speaker.h"

namespace zolva {

class FakeSpeaker : public Speaker {
 public:
  bool voice = true;
  bool fails_late = false;
  std::vector<std::string> spoken;

  bool available() override { return voice; }
  bool speak(const std::string& text, std::function<void()> unheard) override {
    if (!voice) return false;
    spoken.push_back(text);
    if (fails_late) pending_.push_back(std::move(unheard));
    return true;
  }
  void fail_late() {
    for (auto& f : std::exchange(pending_, {}))
      if (f) f();
  }

 private:
  std::vector<std::function<void()>> pending_;
};

}  // namespace zolva
