// Chat-log ingestion: decoding and parsing throughput, tail polls and tail
// reads of a large file, and hostile lines. Data is generated in a temporary
// folder on first use.
#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/utf8_check.h"
#include "ingest/cp932_decode.h"
#include "ingest/entry.h"
#include "ingest/log_tail_reader.h"

namespace fs = std::filesystem;
using namespace zolva;

namespace {

// Times turning chat-log bytes into entries, from the UTF-8 check and code page 932 decoding up to
// whole-file polls by the reader. A seeded generator writes the day's text, and one shared object,
// built on the first call of data(), holds it in memory, split into lines, and in a file of about
// 100 MB. The benchmarks that use it fetch it before their timing loop, so generation is not
// counted. The line benchmarks walk the views in memory, while the reader and tail benchmarks work
// on the folder. The hostile lines are built apart and need no folder.
std::string to_cp932(const std::string& utf8) {
  std::string out(utf8.size() * 2 + 8, '\0');
  UErrorCode status = U_ZERO_ERROR;
  // ICU takes the target converter first, then the source. The result is the length written, which
  // the resize below uses to cut off the zero padding.
  const int32_t n = ucnv_convert("ibm-943_P15A-2003", "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                                 utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  // A line that cannot be converted stays UTF-8, so the log still gets it, only not as a code page
  // 932 line.
  if (U_FAILURE(status)) return utf8;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// A day's chat: several colours, player and system messages, references,
// and one line in twenty in code page 932.
std::string day_log(std::size_t lines, unsigned seed) {
  // A fixed seed gives the same text on every run, which the entry digest below relies on. The
  // distributions' algorithm is left to the standard library, so another library may give other
  // text.
  std::mt19937 rng(seed);
  const char* colors[] = {"#ffffff", "#ff64ff", "#64ff64", "#ffff00", "#00ffff", "#FF8040"};
  const char* messages[] = {
      "プレイヤー名 : こんにちは &amp; よろしく",
      "経験値を 1,234,567 獲得しました。",
      "ルーン経験値を 45,678 獲得しました。",
      "[パーティ] 剣士アルファ : 次のマップ行きます &gt;&gt; 集合してください",
      "魔法の目の効果が切れました。",
      "<b>システム</b> : サーバーメンテナンスのお知らせ &quot;22:00&quot;",
      "ギルドメンバー : ok, let's go! &lt;3",
      "モンスターを倒した。 ドロップ : 地図の欠片 x1",
      "\xE3\x80\x80全角スペース付きのメッセージ\xE3\x80\x80",
      "A fairly long English chat message from a player who types a lot of words in one line.",
  };
  std::uniform_int_distribution<int> color(0, std::size(colors) - 1);
  std::uniform_int_distribution<int> message(0, std::size(messages) - 1);
  std::uniform_int_distribution<int> cp932(0, 19);
  std::string out = "<html><head><meta charset=\"utf-8\"></head><body>\r\n";
  for (std::size_t i = 0; i < lines; ++i) {
    const std::size_t sec = (i * 86400) / lines;
    char time[64];
    std::snprintf(time, sizeof time, "[ %02zu時 %02zu分 %02zu秒 ]", sec / 3600, sec / 60 % 60, sec % 60);
    std::string line = std::string("<font color=\"white\">") + time + "</font> <font color=\"" +
                       colors[color(rng)] + "\">" + messages[message(rng)] + "</font><br>";
    // The whole line is converted, time included. The kanji of the time thus make even the line
    // with the English message invalid as UTF-8.
    out += cp932(rng) == 0 ? to_cp932(line) : line;
    out += "\r\n";
  }
  return out;
}

struct Data {
  fs::path dir;
  fs::path big_file;  // ~100 MB
  std::string day;    // 200,000 lines
  // Views into `day`, without line ends. `day` must not change once they are taken, and a copied
  // Data would still point into the old one.
  std::vector<std::string_view> day_lines;

  Data() {
    dir = fs::temp_directory_path() / ("zolva-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    day = day_log(200000, 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < day.size(); ++i) {
      // Only text closed by a newline becomes a line, which loses nothing as day_log() ends each
      // one with \r\n. The HTML header is the first element, so there are 200,001.
      if (day[i] != '\n') continue;
      std::size_t end = i;
      while (end > start && day[end - 1] == '\r') --end;
      day_lines.emplace_back(day.data() + start, end - start);
      start = i + 1;
    }
    big_file = dir / "ZolvaChatLog_2024_03_07.html";
    std::ofstream out(big_file, std::ios::binary);
    // The size is looked at only between whole days, so the file ends somewhat above 100 MB. Its
    // first part, seed 1, equals `day`.
    for (unsigned seed = 1; fs::exists(big_file) && out.tellp() < 100'000'000; ++seed)
      out << day_log(200000, seed);
  }
  ~Data() {
    std::error_code ec;
    // The error code form keeps a failed removal from throwing out of the destructor, which runs
    // at program exit.
    fs::remove_all(dir, ec);
  }
};

Data& data() {
  static Data d;
  return d;
}

void BM_DecodeAndParseDayLog(benchmark::State& state) {
  const Data& d = data();
  std::size_t entries = 0;
  for (auto _ : state) {
    for (const std::string_view line : d.day_lines) {
      auto e = parse_log_line(line);
      entries += e.has_value();
      benchmark::DoNotOptimize(e);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.day.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * d.day_lines.size()));
  // `entries` grows over all iterations, so it is divided back to the count of one pass.
  state.counters["entries"] = static_cast<double>(entries / state.iterations());
}
BENCHMARK(BM_DecodeAndParseDayLog)->Unit(benchmark::kMillisecond);

void BM_DecodeOnly(benchmark::State& state) {
  const Data& d = data();
  for (auto _ : state)
    for (const std::string_view line : d.day_lines) benchmark::DoNotOptimize(decode_bytes(line));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.day.size()));
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

// The same lines into one reused entry, as the log tool reads them.
void BM_ParseIntoReusedEntry(benchmark::State& state) {
  const Data& d = data();
  // Lives outside the loops so that its strings' storage can serve line after line, where
  // BM_DecodeAndParseDayLog makes a new entry each time.
  Entry entry;
  for (auto _ : state) {
    for (const std::string_view line : d.day_lines) benchmark::DoNotOptimize(parse_log_line(line, entry));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.day.size()));
}
BENCHMARK(BM_ParseIntoReusedEntry)->Unit(benchmark::kMillisecond);

// Every line's UTF-8 check: 0 the portable scanner, 1 the fastest form this
// processor has (AVX2 where present; counter avx2).
void BM_Utf8Check(benchmark::State& state) {
  const Data& d = data();
  const bool fast = state.range(0) == 1;
  std::size_t valid = 0;
  for (auto _ : state) {
    for (const std::string_view line : d.day_lines)
      valid += fast ? utf8_is_well_formed(line) : utf8_is_well_formed_portable(line);
  }
  benchmark::DoNotOptimize(valid);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.day.size()));
  // Set for both arguments, so beside argument 0 it does not describe the form that was timed.
  state.counters["avx2"] = utf8_check_uses_avx2();
}
BENCHMARK(BM_Utf8Check)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The code page 932 lines of the day: 0 through ICU's converter, 1 the table.
void BM_Cp932Decode(benchmark::State& state) {
  const Data& d = data();
  std::vector<std::string_view> lines;
  std::size_t bytes = 0;
  for (const std::string_view line : d.day_lines) {
    // Keeps the lines that fail the UTF-8 check, about 10,000 of the 200,000. `bytes` counts only
    // these, so the rate is theirs and not the whole day's.
    if (utf8_is_well_formed(line)) continue;
    lines.push_back(line);
    bytes += line.size();
  }
  const bool table = state.range(0) == 1;
  std::string out;
  for (auto _ : state) {
    for (const std::string_view line : lines) {
      out.clear();
      benchmark::DoNotOptimize(table ? decode_cp932(line, out) : decode_cp932_by_icu(line, out));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Cp932Decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first poll of a new reader: the whole ~100 MB file.
void BM_FirstPoll100MB(benchmark::State& state) {
  const Data& d = data();
  const auto size = fs::file_size(d.big_file);
  for (auto _ : state) {
    // A new reader for each iteration, since one that has polled keeps its place in the file and
    // would find nothing new.
    LogTailReader reader(d.dir);
    auto r = reader.poll();
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_FirstPoll100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Not a speed figure: a digest of every field of every entry the reader
// yields, over the 100 MB file and each sample log, as the label. Equal
// digests before and after a change of the reader mean equal entries.
struct EntryDigest {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  std::size_t entries = 0;
  void bytes(std::string_view s) {
    // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and change
    // the upper bits of the hash.
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // 0x100 is a value no byte can have, so "ab" then "c" hashes differently from "a" then "bc".
    h = (h ^ 0x100) * 1099511628211ull;  // ends the field
  }
  void add(const Entry& e) {
    ++entries;
    bytes(e.bracket_time);
    bytes(e.color);
    bytes(e.message);
    // "-" keeps an entry without a time apart from one at midnight, which gives "0".
    bytes(e.sec_of_day ? std::to_string(*e.sec_of_day) : std::string("-"));
  }
};

void digest_folder(const fs::path& dir, EntryDigest& digest) {
  LogTailReader reader(dir);
  reader.poll_each(nullptr, [&](Entry&& e) { digest.add(e); });
}

void BM_ReaderEntriesDigest(benchmark::State& state) {
  const Data& d = data();
  EntryDigest digest;
  for (auto _ : state) {
    // Starts afresh so that the label covers one pass, however many iterations run.
    digest = EntryDigest{};
    digest_folder(d.dir, digest);
    for (const auto& sample : fs::directory_iterator(fs::path(ZOLVA_SOURCE_DIR) / "samples" / "logs")) {
      const fs::path one = d.dir / "sample";
      // Emptied before each sample, so the reader finds that one log alone.
      fs::remove_all(one);
      fs::create_directories(one);
      fs::copy_file(sample.path(), one / sample.path().filename());
      digest_folder(one, digest);
    }
  }
  char label[64];
  std::snprintf(label, sizeof label, "digest=%016llx", static_cast<unsigned long long>(digest.h));
  state.SetLabel(label);
  state.counters["entries"] = static_cast<double>(digest.entries);
}
BENCHMARK(BM_ReaderEntriesDigest)->Unit(benchmark::kMillisecond)->Iterations(1);

// A poll with nothing new: one listing and one size check.
void BM_IdlePoll(benchmark::State& state) {
  const Data& d = data();
  LogTailReader reader(d.dir);
  // Puts the reader at the end of the file by hand, or the first poll would read all 100 MB.
  reader.file_pos = fs::file_size(d.big_file);
  for (auto _ : state) benchmark::DoNotOptimize(reader.poll());
}
BENCHMARK(BM_IdlePoll)->Unit(benchmark::kMicrosecond);

void BM_ReadTailLines4000(benchmark::State& state) {
  const Data& d = data();
  for (auto _ : state) benchmark::DoNotOptimize(read_tail_lines(d.big_file, 4000));
}
BENCHMARK(BM_ReadTailLines4000)->Unit(benchmark::kMillisecond);

// One-megabyte lines built to make a backtracking matcher quadratic.
void BM_HostileLine(benchmark::State& state) {
  std::string line;
  switch (state.range(0)) {
    // Time parts opened again and again and never closed: 21 bytes each, 49,933 times.
    case 0:
      while (line.size() < (1 << 20)) line += "<font color=\"white\">[";
      break;
    // A complete time part and an opened message, then 1 MiB of text with no closing tag.
    case 1:
      line = "<font color=\"white\">[1時2分3秒]</font><font color=\"#1\">";
      line += std::string(1 << 20, 'x');
      break;
    // A second tag that gathers attributes and never reaches its ">".
    case 2:
      line = "<font color=\"white\">[1時2分3秒]</font><font";
      while (line.size() < (1 << 20)) line += " color=\"x\"";
      break;
    // Argument 3: closed time parts holding only "1", without hour, minute or second, so every
    // repeat looks like a new start.
    default:
      while (line.size() < (1 << 20)) line += "<font color=\"white\">[1]</font><font color=\"#1\">";
      break;
  }
  for (auto _ : state) benchmark::DoNotOptimize(parse_log_line(line));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_HostileLine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
