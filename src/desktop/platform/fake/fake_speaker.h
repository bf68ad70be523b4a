#pragma once
// A voice for tests: keeps what it was asked to say; `voice` says whether
// one exists.
#include <string>
#include <vector>

#include "desktop/speaker.h"

namespace zolva {

class FakeSpeaker : public Speaker {
 public:
  bool voice = true;
  int availability_asks = 0;
  std::vector<std::string> spoken;

  bool available() override {
    ++availability_asks;
    return voice;
  }
  bool speak(const std::string& text) override {
    if (!voice) return false;
    spoken.push_back(text);
    return true;
  }
};

}  // namespace zolva
