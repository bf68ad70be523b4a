// The notification sound: any file a player drops in as the sound, at any volume.
#include <stdexcept>
#include <string>

#include "desktop/wav_volume.h"
#include "fuzz_support.h"

using namespace zolva;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const double volume = data[0] / 200.0;  // 0 to 1.275: both sides of the untouched threshold
  const std::string_view image = fuzz::as_text(data + 1, size - 1);
  const std::optional<WavPcm> in = parse_wav_pcm(image);
  std::string out;
  try {
    out = scale_wav_volume(image, volume);
  } catch (const std::invalid_argument&) {
    FUZZ_CHECK(volume < 0.999 && !in);
    return 0;
  }
  if (volume >= 0.999) {
    FUZZ_CHECK(out == image);
    return 0;
  }
  FUZZ_CHECK(in.has_value());
  // A scaled image is a playable image of the same format and no more frames.
  const std::optional<WavPcm> scaled = parse_wav_pcm(out);
  FUZZ_CHECK(scaled.has_value());
  FUZZ_CHECK(scaled->channels == in->channels && scaled->sample_width == in->sample_width &&
             scaled->frame_rate == in->frame_rate);
  FUZZ_CHECK(scaled->frames.size() <= in->frames.size());
  return 0;
}
