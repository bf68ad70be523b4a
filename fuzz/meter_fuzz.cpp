// Chat messages (one a line) through every gain recognizer, the amount
// parsers, the duration readers and the session meter with its figures.
#include <string>

#include "fuzz_support.h"
#include "meter/meter_figures.h"
#include "meter/recognizers.h"
#include "meter/session_meter.h"
#include "meter/text_scan.h"

using namespace zolva;

namespace {

constexpr const GainPattern* kPatterns[] = {
    &RUNE_GAIN_RE,  &EXP_GAIN_RE,    &MAP_FRAGMENT_SINGLE_RE, &MAP_FRAGMENT_MULTI_RE, &HOLY_WATER_AUTO_RE,
    &ELSO_POINT_RE, &ELSO_SCROLL_RE, &ELSO_DIRECT_RE,         &RUBICONA_POWDER_RE,    &RUBICONA_CRYSTAL_RE,
};

// Accepts "0" and "120" but refuses "", "007" and "-5", so one amount has just one accepted
// spelling.
bool is_plain_number(const std::string& s) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Every amount is a whole non-negative number, written and grouped consistently.
void check_amount(const Tally& t) {
  const std::string plain = t.to_string();
  FUZZ_CHECK(is_plain_number(plain));
  FUZZ_CHECK(t.grouped() == group_digits(plain));
  FUZZ_CHECK(t.is_zero() == (plain == "0"));
  FUZZ_CHECK(t >= Tally(0) && t.to_double() >= 0.0);
}

// Holds the yes-or-no test and the full search to the same answer, then parses each group that
// took part. The bounds are compared as pointers, so groups must view text itself and not a copy.
void check_match(std::string_view text, const GainPattern& pattern) {
  const auto m = pattern.search(text);
  FUZZ_CHECK(pattern.matches(text) == m.has_value());
  if (!m) return;
  FUZZ_CHECK(m->begin <= m->end && m->end <= text.size());
  for (const auto& g : m->groups) {
    if (!g) continue;
    // A group is a piece of the match itself.
    FUZZ_CHECK(g->data() >= text.data() + m->begin && g->data() + g->size() <= text.data() + m->end);
    check_amount(parse_int(*g));
  }
  // Recognized by its address, so the table must point at the same object. An absent group is
  // passed on as it is.
  if (&pattern == &ELSO_DIRECT_RE) check_amount(parse_japanese_amount(m->groups[0], m->groups[1]));
}

// Holds a pointer rather than a time, so copies of the clock all follow the caller's variable,
// which must outlive them.
class StepClock {
 public:
  double operator()() const { return *now_; }
  double* now_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double now = 1000.0;
  SessionMeter meter(StepClock{&now});
  meter.start();
  for (std::string_view message : fuzz::split(fuzz::as_text(data, size), '\n')) {
    for (const GainPattern* pattern : kPatterns) check_match(message, *pattern);
    check_amount(parse_int(message));
    // A leading blank sends an amount past the 64-bit shortcut to the general
    // reading, which trims it: both must read the same number.
    FUZZ_CHECK(parse_int(message) == parse_int(" " + std::string(message)));
    // The literal search against the library's, at the recognizers' words and
    // at pieces of the message itself.
    for (std::string_view needle :
         {std::string_view("経験値"), std::string_view("ELSO"), message.substr(message.size() / 2, 5)})
      for (std::size_t from : {std::size_t{0}, message.size() / 3})
        FUZZ_CHECK(scan::find(message, needle, from) == message.find(needle, from));
    check_amount(parse_japanese_amount(message, std::nullopt));
    check_amount(parse_japanese_amount(message, "万"));
    // Likewise for the ELSO amount's shortcut.
    for (const std::optional<std::string_view> unit :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{"万"}})
      FUZZ_CHECK(parse_japanese_amount(message, unit) ==
                 parse_japanese_amount(" " + std::string(message), unit));
    if (const auto d = parse_duration_seconds(message)) FUZZ_CHECK(*d >= 0);

    const SessionMeter before = meter;
    meter.apply_message(message);
    // A message only ever adds.
    for (const SessionTotalRow& row : SESSION_TOTALS) {
      const Tally& total = meter.totals[row.total];
      FUZZ_CHECK(total >= before.totals[row.total]);
      check_amount(total);
      check_amount(meter.per_hour_whole(total));
    }
    FUZZ_CHECK(meter.map_fragment_logs.size() <= METER_LOG_LIMIT);
    FUZZ_CHECK(meter.holy_water_logs.size() <= METER_LOG_LIMIT);
    now += 7.5;
  }
  const MeterFigures figures = meter_figures(meter, meter.elapsed_sec());
  FUZZ_CHECK(figures["exp_total_var"] == meter.totals[SessionTotal::exp_total].grouped());
  return 0;
}
