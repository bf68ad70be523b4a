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

Json breakdown_json(const MeterBreakdown& breakdown) {
  Json j = Json::object();
  for (const auto& [amount, count] : breakdown) j[amount.to_string()] = count;
  return j;
}

// The figures of the --json object, in its order.
std::vector<const MeterFigure*> json_figures() {
  std::vector<const MeterFigure*> keyed;
  for (const MeterFigure& f : METER_FIGURES)
    if (!f.json_key.empty()) keyed.push_back(&f);
  std::ranges::sort(keyed, {}, &MeterFigure::json_position);
  return keyed;
}

// The keys come from the figure table, so a new figure is in the help too.
const std::string& meter_usage() {
  static const std::string usage = [] {
    std::string keys;
    for (const MeterFigure* f : json_figures()) keys.append(f->json_key).append(", ");
    keys.resize(keys.size() - 2);
    return "usage: zolva-logtool meter [--json] FILE...\n"
           "\n"
           "Feeds every chat line of the files (\"-\" for standard input), in order, to\n"
           "one running session meter, as the viewer counts while a measurement runs,\n"
           "and prints the totals and the map-fragment and ELSO breakdowns.\n"
           "\n"
           "options:\n" +
           option_help("  --json       ",
                       "print one JSON object instead: " + keys +
                           "; a breakdown maps each amount (as text) to its count. Numbers"
                           " beyond 64 bits are printed as strings of decimal digits, so no"
                           " reader loses a digit.") +
           "  -h, --help   show this help\n";
  }();
  return usage;
}

Json meter_json(const SessionMeter& m) {
  Json j = Json::object();
  for (const MeterFigure* f : json_figures())
    j[std::string(f->json_key)] =
        f->kind == FigureKind::Total ? tally_json(m.totals[*f->total]) : breakdown_json(m.*f->breakdown);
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
    write_out(meter_usage());
    return 0;
  }
  if (!opts.error.empty() || opts.positional.empty()) {
    if (!opts.error.empty()) std::fprintf(stderr, "zolva-logtool meter: %s\n", opts.error.c_str());
    std::fputs(meter_usage().c_str(), stderr);
    return 2;
  }
  SessionMeter meter;
  meter.start();
  std::string line;
  for (const std::string& path : opts.positional) {
    std::string error;
    const bool read = for_each_log_entry_view(
        path,
        [&](const EntryView& e) {
          // The displayed line; its capacity serves every line.
          line.assign(e.bracket_time).append(" ").append(e.message);
          meter.apply_message(line);
        },
        &error, EntryFields::time_and_message);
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
