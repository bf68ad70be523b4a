#pragma once
// WAV images in memory: the notification sound at a chosen volume.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zolva {

// The PCM description and the frames of a RIFF/WAVE image.
struct WavPcm {
  int channels = 0;
  int sample_width = 0;  // bytes per sample: bits rounded up to whole bytes
  std::uint32_t frame_rate = 0;
  std::string_view frames;  // into the parsed image
};

// Only PCM (format tag 1, or the extensible tag with a PCM sub-format) with
// its "fmt " chunk ahead of "data"; absent for anything else.
std::optional<WavPcm> parse_wav_pcm(std::string_view image);

// The image at `volume` (clamped to 0..1). From 0.999 up the image comes
// back untouched and unparsed; a malformed image throws std::invalid_argument.
std::string scale_wav_volume(std::string_view raw_wav, double volume);

// A plain PCM image: RIFF header, 16-byte "fmt ", "data".
std::string build_wav_pcm(int channels, int sample_width, std::uint32_t frame_rate, std::string_view frames);

}  // namespace zolva
