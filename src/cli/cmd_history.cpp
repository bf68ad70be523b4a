#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "core/path_utf8.h"
#include "meter/history_view.h"
#include "meter/session_store.h"

namespace zolva::cli {

namespace {

constexpr const char* kHistoryUsage =
    "usage: zolva-logtool history [--json | --csv] [--character NAME] [--since YYYY-MM-DD] [--db FILE]\n"
    "\n"
    "Prints the meter sessions the viewer has kept, newest first, reading its\n"
    "history file without changing it (also while the viewer runs).\n"
    "\n"
    "options:\n"
    "  --json              one JSON object a session: id, started, ended (local\n"
    "                      time), character, running_sec, exp_total, rune_total,\n"
    "                      kill_count, elso_total, map_fragment_total,\n"
    "                      rubicona_powder_total, rubicona_crystal_total,\n"
    "                      holy_water_count and minutes, a list of [minute, exp,\n"
    "                      kills] for each minute of running time that gained\n"
    "                      something. Numbers beyond 64 bits are strings of digits.\n"
    "  --csv               a table for spreadsheets: a header line, then one line\n"
    "                      a session with the same totals (without the minutes)\n"
    "  --character NAME    only that character's sessions\n"
    "  --since YYYY-MM-DD  only sessions started on that day or later\n"
    "  --db FILE           read this history file instead of the viewer's\n"
    "  -h, --help          show this help\n";

constexpr const char* kCsvHeader =
    "id,started,ended,character,running_sec,exp_total,rune_total,kill_count,elso_total,map_fragment_total,"
    "rubicona_powder_total,rubicona_crystal_total,holy_water_count\r\n";

Json session_json(const SessionRecord& r, const std::vector<MinuteGain>& minutes) {
  Json j = Json::object();
  j["id"] = r.id;
  j["started"] = format_local_timestamp(r.started);
  j["ended"] = format_local_timestamp(r.ended);
  j["character"] = r.character;
  j["running_sec"] = r.running_sec;
  j["exp_total"] = tally_json(r.totals.exp);
  j["rune_total"] = tally_json(r.totals.rune);
  j["kill_count"] = tally_json(r.totals.kills);
  j["elso_total"] = tally_json(r.totals.elso);
  j["map_fragment_total"] = tally_json(r.totals.map_fragments);
  j["rubicona_powder_total"] = tally_json(r.totals.rubicona_powder);
  j["rubicona_crystal_total"] = tally_json(r.totals.rubicona_crystal);
  j["holy_water_count"] = tally_json(r.totals.holy_waters);
  Json m = Json::array();
  for (const MinuteGain& g : minutes)
    m.push_back(Json::array({g.minute, tally_json(g.exp), tally_json(g.kills)}));
  j["minutes"] = std::move(m);
  return j;
}

// A field as a spreadsheet reads it back as text: quoted when it holds a
// separator, a quote or a line break, and with a leading "'" when it would
// otherwise start a formula. Control characters are escaped first, as for
// the terminal that the table may be printed on.
std::string csv_field(std::string_view raw) {
  const std::string text = terminal_text(raw);
  std::string s;
  if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' ||
                        text[0] == '\t' || text[0] == '\r'))
    s += '\'';
  s += text;
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string quoted = "\"";
  for (char c : s) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

int cmd_history(const Args& args) {
  const ParsedOptions opts = parse_options(
      args, {{"--json", false}, {"--csv", false}, {"--character", true}, {"--since", true}, {"--db", true}});
  if (opts.help && opts.error.empty()) {
    write_out(kHistoryUsage);
    return 0;
  }
  std::string error = opts.error;
  if (error.empty() && !opts.positional.empty()) error = "unexpected argument '" + opts.positional[0] + "'";
  if (error.empty() && opts.flags.count("--json") && opts.flags.count("--csv"))
    error = "--json and --csv exclude each other";
  SessionQuery query;
  if (auto it = opts.values.find("--character"); it != opts.values.end()) query.character = it->second;
  if (auto it = opts.values.find("--since"); error.empty() && it != opts.values.end()) {
    query.since = parse_local_timestamp(it->second + "T00:00:00");
    if (!query.since || it->second.size() != 10)
      error = "--since wants a date as YYYY-MM-DD, not '" + it->second + "'";
  }
  if (!error.empty()) {
    std::fprintf(stderr, "zolva-logtool history: %s\n", error.c_str());
    std::fputs(kHistoryUsage, stderr);
    return 2;
  }
  std::filesystem::path file = session_history_path();
  const auto named = opts.values.find("--db");
  if (named != opts.values.end()) file = path_from_utf8(named->second);

  const bool json = opts.flags.count("--json") > 0;
  const bool csv = opts.flags.count("--csv") > 0;
  std::vector<SessionRecord> sessions;
  std::error_code ec;
  // A file named on the command line must be there; the viewer's own may
  // not be yet.
  if (named != opts.values.end() || std::filesystem::exists(file, ec)) {
    SessionStore store(file, SessionStore::Mode::read_only);
    if (!store.ok()) {
      std::fprintf(stderr, "zolva-logtool history: %s\n", store.error().c_str());
      return 1;
    }
    sessions = store.sessions(query);
    if (json) {
      OutputBuffer out;
      for (const SessionRecord& r : sessions) {
        out.text() += json_line(session_json(r, store.minutes(r.id)));
        out.text() += '\n';
        out.spill();
      }
      out.flush();
      return 0;
    }
  }
  // The viewer's file not there yet: nothing has been kept, which is no failure.
  if (json) return 0;
  OutputBuffer out;
  if (csv) {
    out.text() += kCsvHeader;
    for (const SessionRecord& r : sessions) {
      std::string& t = out.text();
      t += std::to_string(r.id) + "," + format_local_timestamp(r.started) + "," +
           format_local_timestamp(r.ended) + "," + csv_field(r.character) + "," +
           std::to_string(r.running_sec);
      for (const Tally* v :
           {&r.totals.exp, &r.totals.rune, &r.totals.kills, &r.totals.elso, &r.totals.map_fragments,
            &r.totals.rubicona_powder, &r.totals.rubicona_crystal, &r.totals.holy_waters})
        t += "," + v->to_string();
      t += "\r\n";
      out.spill();
    }
    out.flush();
    return 0;
  }
  for (const SessionRecord& r : sessions) {
    const HistoryRow row = history_row(r);
    out.text() += row.date + "  " + terminal_text(row.character) + "  " + row.running + "  経験値 " +
                  row.exp + " (" + row.exp_per_hour + "/時)  ELSO " + row.elso + " (" + row.elso_per_hour +
                  "/時)  討伐数 " + row.kills + "\n";
    out.spill();
  }
  out.text() += history_totals_text(history_totals(sessions)) + "\n";
  out.flush();
  return 0;
}

}  // namespace zolva::cli
