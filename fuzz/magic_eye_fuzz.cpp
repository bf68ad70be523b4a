// Chat messages (one a line) through the magic-eye classifier and countdown,
// each after a pause drawn from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_support.h"
#include "meter/magic_eye.h"
#include "meter/recognizers.h"

using namespace zolva;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  double now = 50.0;
  // The timer holds now by reference, so raising it below is how time passes.
  MagicEyeTimer timer([&now] { return now; });
  const std::string character = in.ConsumeBool() ? "" : "ルナ";
  while (in.remaining_bytes() > 0) {
    // Takes at least one byte while any remain, so the loop ends. Strings are read from the front
    // of the input, the numbers from its end.
    const std::string message = in.ConsumeRandomLengthString(256);
    const auto kind = classify_magic_eye_message(message);
    const auto seconds = parse_magic_eye_seconds(message);

    // Copied, because the reference taken after the message could not show what the message
    // changed.
    const MagicEyeState before = timer.magic_eye_state_for(character);
    const bool changed = timer.apply_magic_eye_from_message(character, message);
    const MagicEyeState& state = timer.magic_eye_state_for(character);
    FUZZ_CHECK(changed == (kind.has_value() && seconds.has_value()));
    if (!changed) FUZZ_CHECK(state == before);
    FUZZ_CHECK(state.remaining_base_sec >= 0);
    if (changed) FUZZ_CHECK(state.countdown_running == (*kind == MagicEyeKind::start));

    // The countdown never runs backwards and never leaves 0..base.
    const std::int64_t left = timer.current_magic_eye_remaining_sec(character);
    FUZZ_CHECK(left >= 0 && left <= state.remaining_base_sec);
    // A step of 0 leaves the clock still, and 1e7 seconds is about 115 days, so both an unchanged
    // and a long expired countdown are reached.
    now += in.ConsumeFloatingPointInRange<double>(0.0, 1e7);
    const std::int64_t later = timer.current_magic_eye_remaining_sec(character);
    FUZZ_CHECK(later >= 0 && later <= left);
    if (!state.countdown_running) FUZZ_CHECK(later == left);
  }
  // Runs for both choices of character, so the handover is also tried when no message was applied
  // under the empty name.
  timer.assign_unknown_magic_eye_to("カイト");
  FUZZ_CHECK(timer.current_magic_eye_remaining_sec("カイト") >= 0);
  return 0;
}
