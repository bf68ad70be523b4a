#include <cstdio>
#include <string>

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

Json breakdown_json(const std::map<Tally, std::uint64_t>& breakdown) {
  Json j = Json::object();
  for (const auto& [amount, count] : breakdown) j[amount.to_string()] = count;
  return j;
}

Json meter_json(const SessionMeter& m) {
  Json j = Json::object();
  j["exp_total"] = tally_json(m.exp_total);
  j["rune_total"] = tally_json(m.rune_total);
  j["kill_count"] = tally_json(m.kill_count);
  j["map_fragment_total"] = tally_json(m.map_fragment_total);
  j["map_fragment_breakdown"] = breakdown_json(m.map_fragment_breakdown);
  j["elso_total"] = tally_json(m.elso_total);
  j["elso_breakdown"] = breakdown_json(m.elso_breakdown);
  j["rubicona_powder_total"] = tally_json(m.rubicona_powder_total);
  j["rubicona_crystal_total"] = tally_json(m.rubicona_crystal_total);
  return j;
}

// The meter window's captions with their figures. Rates are left out: the
// lines arrive all at once, so no running time passes.
std::string summary_text(const SessionMeter& m) {
  const MeterFigures f = meter_figures(m, 0);
  std::string out;
  auto row = [&](const char* caption, const std::string& value) {
    out += std::string(caption) + ": " + value + "\n";
  };
  row("経験値", f.exp_total_var);
  row("ルーン経験値", f.rune_total_var);
  row("討伐数", f.kill_total_var);
  row("ELSO 総獲得", f.elso_total_var);
  row("地図切れ端 総数", f.fragment_total_var);
  row("ルビコナコア粉 総数", f.rubicona_powder_total_var);
  row("ルビコナコア結晶 総数", f.rubicona_crystal_total_var);
  out += "\n地図切れ端\n" + f.meter_fragment_breakdown_var + "\n";
  out += "\nELSO\n" + f.meter_elso_breakdown_var + "\n";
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
