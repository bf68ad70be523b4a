/*
 * Builds small WAV images in memory, byte by byte, and checks what scale_wav_volume returns for
 * them as whole strings, headers included; one further test covers opacity_byte. The builders
 * nest: le writes the integers, samples and fmt_body the chunk bodies, chunk and riff the framing,
 * and pcm or extensible a complete image. pcm builds inputs and expected results alike, so a
 * change to it moves both sides of a comparison.
 */
#include "desktop/wav_volume.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/overlay_alpha.h"

namespace zolva {
namespace {

// Low byte first. The cast to unsigned gives negative values their two's complement bytes, so
// le(-3, 2) is FD FF. Bits above the requested bytes are dropped, so the caller must pick a width
// that holds the value.
std::string le(std::int64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i)
    s.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xff));
  return s;
}

std::string samples(const std::vector<std::int64_t>& v, int width) {
  std::string s;
  for (auto x : v) s += le(x, width);
  return s;
}

std::string chunk(const std::string& id, const std::string& body) {
  std::string c = id + le(static_cast<std::int64_t>(body.size()), 4) + body;
  // RIFF chunks start at even offsets, so an odd body gets a pad byte that the size field leaves
  // out: five 8-bit samples are stored as size 5 followed by six bytes.
  if (body.size() & 1) c.push_back('\0');
  return c;
}

std::string fmt_body(int tag, int channels, int rate, int bits) {
  // Rounds up to whole bytes: 12 bits take 2, 40 bits take 5. The byte rate and the block size
  // follow from this width, not from the bit count.
  const int width = (bits + 7) / 8;
  return le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * width, 4) +
         le(channels * width, 2) + le(bits, 2);
}

std::string riff(const std::string& chunks) {
  // The size covers the form type and the chunks but not the 8 bytes of tag and size field before
  // them, so it is 4 when there are no chunks.
  return "RIFF" + le(4 + static_cast<std::int64_t>(chunks.size()), 4) + "WAVE" + chunks;
}

std::string pcm(int channels, int bits, const std::string& frames, int rate = 8000) {
  return riff(chunk("fmt ", fmt_body(1, channels, rate, bits)) + chunk("data", frames));
}

// The extensible format: cbSize 22, valid bits, channel mask, sub-format GUID.
std::string extensible(int channels, int bits, const std::string& frames, int subtag) {
  // The explicit length 14 is needed because the literal holds NUL bytes, and a plain conversion
  // would stop at the first one.
  std::string body = fmt_body(0xFFFE, channels, 8000, bits) + le(22, 2) + le(bits, 2) + le(3, 4) +
                     le(subtag, 2) +
                     std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  return riff(chunk("fmt ", body) + chunk("data", frames));
}

struct ScaleCase {
  const char* name;
  std::string image;
  double volume;
  std::string expected;  // the whole result image
};

TEST(ScaleWavVolume, Table) {
  // Scaled values round down: -3 * 0.5 = -1.5 becomes -2. 8-bit samples scale by their distance
  // from 128, so 127 gives -0.5, then -1, and stays 127, while 129 gives 0.5, then 0, and becomes
  // 128. Scaled results are plain PCM with a fmt and a data chunk alone, which is why pcm also
  // builds the expected image for the extensible and extra-chunk rows.
  const std::vector<ScaleCase> table = {
      {"16-bit halves, toward minus infinity", pcm(1, 16, samples({3, -3, -32768, 32767}, 2)), 0.5,
       pcm(1, 16, samples({1, -2, -16384, 16383}, 2))},
      {"stereo 16-bit", pcm(2, 16, samples({100, -100, 7, -7}, 2), 44100), 0.25,
       pcm(2, 16, samples({25, -25, 1, -2}, 2), 44100)},
      {"8-bit around 128", pcm(1, 8, samples({0, 127, 128, 129, 255}, 1)), 0.5,
       pcm(1, 8, samples({64, 127, 128, 128, 191}, 1))},
      {"24-bit", pcm(1, 24, samples({8388607, -8388608, -1, 5}, 3)), 0.5,
       pcm(1, 24, samples({4194303, -4194304, -1, 2}, 3))},
      {"32-bit", pcm(1, 32, samples({2147483647, -2147483647 - 1LL, 9}, 4)), 0.5,
       pcm(1, 32, samples({1073741823, -1073741824, 4}, 4))},
      {"volume 0 gives silence of the same length", pcm(1, 16, samples({1000, -1000}, 2)), 0.0,
       pcm(1, 16, samples({0, 0}, 2))},
      {"8-bit silence at volume 0", pcm(1, 8, samples({10, 250}, 1)), 0.0, pcm(1, 8, samples({128, 128}, 1))},
      {"negative volume clamps to 0", pcm(1, 16, samples({1000}, 2)), -3.0, pcm(1, 16, samples({0}, 2))},
      {"12 bits are two bytes", pcm(1, 12, samples({-5}, 2)), 0.5, pcm(1, 16, samples({-3}, 2))},
      {"extensible with PCM sub-format", extensible(1, 16, samples({10, -10}, 2), 1), 0.5,
       pcm(1, 16, samples({5, -5}, 2))},
      {"other chunks dropped",
       riff(chunk("LIST", "INFOxyz") + chunk("fmt ", fmt_body(1, 1, 8000, 16)) + chunk("fact", "1234") +
            chunk("data", samples({8}, 2)) + chunk("smpl", "abcd")),
       0.5, pcm(1, 16, samples({4}, 2))},
      {"no frames: unchanged",
       riff(chunk("LIST", "x") + chunk("fmt ", fmt_body(1, 1, 8000, 16)) + chunk("data", "")), 0.5,
       riff(chunk("LIST", "x") + chunk("fmt ", fmt_body(1, 1, 8000, 16)) + chunk("data", ""))},
      // From 0.999 up nothing is parsed: even a malformed image comes back.
      {"0.999 unchanged", "not a wav at all", 0.999, "not a wav at all"},
      {"above 1 unchanged", pcm(1, 16, samples({3}, 2)) + "trailing", 7.0,
       pcm(1, 16, samples({3}, 2)) + "trailing"},
  };
  for (const ScaleCase& c : table) {
    std::string got;
    ASSERT_NO_THROW(got = scale_wav_volume(c.image, c.volume)) << c.name;
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(ScaleWavVolume, MalformedImagesFail) {
  // These run at 0.5 because a volume of 0.999 or more returns the image unparsed and would raise
  // nothing.
  const std::vector<std::pair<const char*, std::string>> table = {
      {"empty", ""},
      {"not RIFF", "RIFX" + le(4, 4) + "WAVE"},
      {"not WAVE", riff("").replace(8, 4, "AVI ")},
      {"data before fmt", riff(chunk("data", samples({1}, 2)) + chunk("fmt ", fmt_body(1, 1, 8000, 16)))},
      {"no data chunk", riff(chunk("fmt ", fmt_body(1, 1, 8000, 16)))},
      {"float samples", riff(chunk("fmt ", fmt_body(3, 1, 8000, 32)) + chunk("data", samples({1}, 4)))},
      {"extensible float", extensible(1, 32, samples({1}, 4), 3)},
      {"fmt too short", riff(chunk("fmt ", "\x01\x00") + chunk("data", "ab"))},
      {"zero channels", riff(chunk("fmt ", fmt_body(1, 0, 8000, 16)) + chunk("data", "ab"))},
      {"five-byte samples", riff(chunk("fmt ", fmt_body(1, 1, 8000, 40)) + chunk("data", "abcde"))},
  };
  for (const auto& [name, image] : table)
    EXPECT_THROW(scale_wav_volume(image, 0.5), std::invalid_argument) << name;
}

// The data chunk still declares 6 bytes, but 3 remain: the sample 10 and the low byte of 20. The
// one whole frame is scaled to 5, and the result's size fields count just its 2 bytes.
TEST(ScaleWavVolume, TruncatedDataKeepsWholeFrames) {
  std::string image = pcm(1, 16, samples({10, 20, 30}, 2));
  image.resize(image.size() - 3);  // half of the last sample and one more byte gone
  EXPECT_EQ(scale_wav_volume(image, 0.5), pcm(1, 16, samples({5}, 2)));
}

TEST(OpacityByte, ClampedTimes255Truncated) {
  // Alpha is held to 0.1 through 1.0 before the multiplication: 0.05 counts as 0.1, and 25.5 is
  // cut to 25. 0.82 gives 209.1, hence 209.
  const std::vector<std::pair<double, int>> table = {{0.82, 209}, {0.1, 25},  {1.0, 255}, {0.5, 127},
                                                     {0.05, 25},  {2.0, 255}, {0.0, 25},  {0.999, 254}};
  for (const auto& [alpha, byte] : table) EXPECT_EQ(opacity_byte(alpha), byte) << alpha;
}

}  // namespace
}  // namespace zolva
