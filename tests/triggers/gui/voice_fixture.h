#pragma once
// An application whose voice is a fake: what it was asked to say stays in
// `speaker`, and a test turns the voice off or lets it fail late.
#include <memory>

#include "app/gui/app_fixture.h"
#include "desktop/platform/fake/fake_speaker.h"

namespace zolva::test {

class FakeVoiceAppFixture : public AppFixture {
 protected:
  FakeVoiceAppFixture() {
    set_speaker_factory([s = speaker] { return s; });
  }
  ~FakeVoiceAppFixture() override { set_speaker_factory({}); }

  std::shared_ptr<FakeSpeaker> speaker = std::make_shared<FakeSpeaker>();
};

}  // namespace zolva::test
