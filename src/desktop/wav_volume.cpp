/*
 * Changes the loudness of a PCM WAV image by rewriting its samples. Scaling parses the image into
 * a format description and a view of its frames, multiplies a copy of those frames, and builds a
 * fresh image around the result. The view points into the caller's bytes, so these must outlive
 * it. Chunks other than the format and the samples are not carried into a rebuilt image.
 */
#include "desktop/wav_volume.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zolva {

namespace {

// Does no bounds check: the caller must have made sure that four bytes exist at `at`. The cast to
// unsigned char keeps bytes from 0x80 up from sign-extending over the higher ones.
std::uint32_t le32(std::string_view s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

std::uint16_t le16(std::string_view s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1])
                                                                            << 8);
}

void put_le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
constexpr std::uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

}  // namespace

std::optional<WavPcm> parse_wav_pcm(std::string_view image) {
  if (image.size() < 12 || image.substr(0, 4) != "RIFF" || image.substr(8, 4) != "WAVE") return std::nullopt;
  std::optional<WavPcm> fmt;
  std::size_t at = 12;
  while (at + 8 <= image.size()) {
    const std::string_view id = image.substr(at, 4);
    const std::uint32_t size = le32(image, at + 4);
    const std::size_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + size > image.size()) return std::nullopt;
      std::uint16_t tag = le16(image, body);
      if (tag == WAVE_FORMAT_EXTENSIBLE) {
        // The sub-format GUID's first two bytes carry the real tag.
        if (size < 40) return std::nullopt;
        tag = le16(image, body + 24);
      }
      if (tag != WAVE_FORMAT_PCM) return std::nullopt;
      WavPcm p;
      p.channels = le16(image, body + 2);
      p.frame_rate = le32(image, body + 4);
      // Rounds bits up to whole bytes: 12 bits give (12 + 7) / 8 = 2.
      p.sample_width = (le16(image, body + 14) + 7) / 8;
      // Rejecting zero channels and zero width here also keeps the frame size below from being a
      // zero divisor.
      if (p.channels < 1 || p.sample_width < 1 || p.sample_width > 4) return std::nullopt;
      fmt = p;
    } else if (id == "data") {
      if (!fmt) return std::nullopt;
      // A truncated last chunk keeps the whole frames that are there, as
      // common readers do.
      const std::size_t avail = std::min<std::size_t>(size, image.size() - body);
      const std::size_t frame = static_cast<std::size_t>(fmt->channels) * fmt->sample_width;
      // With 16-bit stereo a frame is 4 bytes, so 10 available bytes keep 8.
      fmt->frames = image.substr(body, avail - avail % frame);
      return fmt;
    }
    // Chunks start at even offsets, so an odd size is followed by a pad byte that the size leaves
    // out: a 5-byte body at 20 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

std::string build_wav_pcm(int channels, int sample_width, std::uint32_t frame_rate, std::string_view frames) {
  std::string out;
  out.reserve(44 + frames.size() + 1);
  const std::uint32_t data_size = static_cast<std::uint32_t>(frames.size());
  out += "RIFF";
  // The 36 counts "WAVE" (4), the whole format chunk (24) and the data chunk's header (8). The pad
  // byte counts here but not in the data size: 3 bytes of frames give 40 here and 3 there.
  put_le(out, 36 + data_size + (data_size & 1), 4);
  out += "WAVEfmt ";
  put_le(out, 16, 4);
  put_le(out, WAVE_FORMAT_PCM, 2);
  put_le(out, static_cast<std::uint32_t>(channels), 2);
  put_le(out, frame_rate, 4);
  put_le(out, frame_rate * static_cast<std::uint32_t>(channels * sample_width), 4);
  put_le(out, static_cast<std::uint32_t>(channels * sample_width), 2);
  put_le(out, static_cast<std::uint32_t>(sample_width * 8), 2);
  out += "data";
  put_le(out, data_size, 4);
  out += frames;
  if (data_size & 1) out.push_back('\0');
  return out;
}

std::string scale_wav_volume(std::string_view raw_wav, double volume) {
  if (!(volume >= 0.0)) volume = 0.0;  // NaN too
  volume = std::min(volume, 1.0);
  if (volume >= 0.999) return std::string(raw_wav);
  const std::optional<WavPcm> pcm = parse_wav_pcm(raw_wav);
  if (!pcm) throw std::invalid_argument("not a PCM WAV image");
  if (pcm->frames.empty()) return std::string(raw_wav);

  const int w = pcm->sample_width;
  std::string out(pcm->frames);
  for (std::size_t at = 0; at + w <= out.size(); at += w) {
    if (w == 1) {
      const int old = static_cast<unsigned char>(out[at]);
      // 8-bit samples are unsigned with silence at 128, so the distance from 128 is scaled: 28 at
      // volume 0.5 becomes 128 - 50 = 78.
      const double v = std::floor(128.0 + (old - 128) * volume);
      out[at] = static_cast<char>(static_cast<unsigned char>(std::clamp(v, 0.0, 255.0)));
      continue;
    }
    std::int64_t old = 0;
    for (int i = w - 1; i >= 0; --i) old = (old << 8) | static_cast<unsigned char>(out[at + i]);
    const std::int64_t sign = std::int64_t{1} << (8 * w - 1);
    // Sign-extends the assembled value: for 16 bits, 0x8000 reads as 32768 and becomes 32768 -
    // 65536 = -32768.
    if (old & sign) old -= sign << 1;
    // Rounds towards negative infinity, so -3 at 0.5 becomes -2, not -1.
    const double v = std::clamp(std::floor(static_cast<double>(old) * volume), static_cast<double>(-sign),
                                static_cast<double>(sign - 1));
    // The unsigned conversion wraps modulo 2^64, which leaves the two's complement pattern in the
    // low bytes: -2 is stored as FE FF in 16 bits.
    const auto nv = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    for (int i = 0; i < w; ++i) out[at + i] = static_cast<char>((nv >> (8 * i)) & 0xff);
  }
  return build_wav_pcm(pcm->channels, w, pcm->frame_rate, out);
}

}  // namespace zolva
