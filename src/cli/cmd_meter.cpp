#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "meter/meter_figures.h"
#include "meter/session_meter.h"

namespace zolva::cli {

namespace {

constexpr const char* kMeterUsage =
    "usage: zolva-logtool meter [--json] FILE...\n"
    "\n"
    "Feeds every chat line of the files (\"-\" for standard input), in order, to\n"
    "one running session meter, as the viewer counts while a measurement runs,\n"
    "and prints the totals and the map-fragment and ELSO breakdowns.\n"
    "\n"
    "options:\n"
    "  --json       print one JSON object instead: exp_total, rune_total,\n"
    "               kill_count, map_fragment_total, map_fragment_breakdown,\n"
    "               elso_total, elso_breakdown, rubicona_powder_total,\n"
    "               rubicona_crystal_total; a breakdown maps each amount (as text)\n"
    "               to its count. Numbers beyond 64 bits are printed as strings\n"
    "               of decimal digits, so no reader loses a digit.\n"
    "  -h, --help   show this help\n";

Json breakdown_json(const MeterBreakdown& breakdown) {
  Json j = Json::object();
  for (const auto& [amount, count] : breakdown) j[amount.to_string()] = count;
  return j;
}

Json meter_json(const SessionMeter& m) {
  std::vector<const MeterFigure*> keyed;
  for (const MeterFigure& f : METER_FIGURES)
    if (!f.json_key.empty()) keyed.push_back(&f);
  std::ranges::sort(keyed, {}, &MeterFigure::json_position);
  Json j = Json::object();
  for (const MeterFigure* f : keyed)
    j[std::string(f->json_key)] =
        f->kind == FigureKind::Total ? tally_json(m.*f->total) : breakdown_json(m.*f->breakdown);
  return j;
}

// The meter window's totals and breakdowns with their captions. Rates are
// left out: the lines arrive all at once, so no running time passes.
std::string summary_text(const SessionMeter& m) {
  const MeterFigures figures = meter_figures(m, 0);
  std::string out;
  for (std::size_t i = 0; i < METER_FIGURES.size(); ++i)
    if (METER_FIGURES[i].kind == FigureKind::Total)
      out.append(METER_FIGURES[i].caption).append(": ").append(figures.texts[i]).append("\n");
  for (std::size_t i = 0; i < METER_FIGURES.size(); ++i)
    if (METER_FIGURES[i].kind == FigureKind::Breakdown)
      out.append("\n").append(METER_FIGURES[i].caption).append("\n").append(figures.texts[i]).append("\n");
  return out;
}

}  // namespace

int cmd_meter(const Args& args) {
  const ParsedOptions opts = parse_options(args, {{"--json", false}});
  if (opts.help && opts.error.empty()) {
    write_out(kMeterUsage);
    return 0;
  }
  if (!opts.error.empty() || opts.positional.empty()) {
    if (!opts.error.empty()) std::fprintf(stderr, "zolva-logtool meter: %s\n", opts.error.c_str());
    std::fputs(kMeterUsage, stderr);
    return 2;
  }
  SessionMeter meter;
  meter.start();
  for (const std::string& path : opts.positional) {
    std::string error;
    std::string text;  // its capacity is reused from line to line
    const bool read = for_each_log_entry(
        path,
        [&](Entry&& e) {
          text.assign(e.bracket_time).append(" ").append(e.message);
          meter.apply_message(text);
        },
        &error);
    // Totals that silently miss a file would mislead: nothing is printed.
    if (!read) {
      std::fprintf(stderr, "zolva-logtool meter: %s\n", error.c_str());
      return 1;
    }
  }
  if (opts.flags.count("--json"))
    print_json_line(meter_json(meter));
  else
    write_out(summary_text(meter));
  return 0;
}

}  // namespace zolva::cli
