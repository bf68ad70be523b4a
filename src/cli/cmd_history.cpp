/*
 * Prints kept meter sessions to standard output as readable rows, JSON lines or CSV. cmd_history
 * settles every option before it touches a file, then opens the store read-only, copies the
 * matching records into a vector and passes each to the formatting of the chosen form. The help
 * text, the JSON keys and the CSV columns all walk SESSION_TOTALS, so they stay in step with one
 * another. Output gathers in an OutputBuffer, which is spilled after each record and flushed
 * before the command returns.
 */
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

// The keys come from the totals' table, so a new total is in the help too.
const std::string& history_usage() {
  // Built once, on the first call; later calls return the same string, so the reference stays
  // valid.
  static const std::string usage = [] {
    std::string keys;
    for (const SessionTotalRow& row : SESSION_TOTALS) keys.append(row.json_key).append(", ");
    // Cuts the ", " after the last key. This needs at least one row in SESSION_TOTALS, since
    // size() - 2 would wrap round on an empty string.
    keys.resize(keys.size() - 2);
    return "usage: zolva-logtool history [--json | --csv] [--character NAME] [--since YYYY-MM-DD]"
           " [--db FILE]\n"
           "\n"
           "Prints the meter sessions the viewer has kept, newest first, reading its\n"
           "history file without changing it (also while the viewer runs).\n"
           "\n"
           "options:\n" +
           option_help(
               "  --json              ",
               "one JSON object a session: id, started, ended (local time), character, running_sec, " + keys +
                   " and minutes, a list of [minute, exp, kills] for each minute of running time that"
                   " gained something. Numbers beyond 64 bits are strings of digits.") +
           "  --csv               a table for spreadsheets: a header line, then one line\n"
           "                      a session with the same totals (without the minutes)\n"
           "  --character NAME    only that character's sessions\n"
           "  --since YYYY-MM-DD  only sessions started on that day or later\n"
           "  --db FILE           read this history file instead of the viewer's\n"
           "  -h, --help          show this help\n";
  }();
  return usage;
}

// The column order must match the row that cmd_history writes: five fixed columns, then one for
// each SESSION_TOTALS row in table order. Header and rows both end in CRLF, the line ending of RFC
// 4180.
std::string csv_header() {
  std::string out = "id,started,ended,character,running_sec";
  for (const SessionTotalRow& row : SESSION_TOTALS) out.append(",").append(row.csv_header);
  return out + "\r\n";
}

// The minutes are a separate argument because they are not part of the record: the caller looks
// them up by session id, and does so for the JSON form alone.
Json session_json(const SessionRecord& r, const std::vector<MinuteGain>& minutes) {
  Json j = Json::object();
  j["id"] = r.id;
  j["started"] = format_local_timestamp(r.started);
  j["ended"] = format_local_timestamp(r.ended);
  j["character"] = r.character;
  j["running_sec"] = r.running_sec;
  for (const SessionTotalRow& row : SESSION_TOTALS)
    j[std::string(row.json_key)] = tally_json(r.totals[row.total]);
  // Made as an array from the start, so a session without gains gives [] and not null.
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
  // The tests below look at the escaped text, because that is what the reader of the table gets.
  const std::string text = terminal_text(raw);
  std::string s;
  if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' ||
                        text[0] == '\t' || text[0] == '\r'))
    s += '\'';
  s += text;
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  // Inner quotes are doubled and the whole is wrapped in quotes. A name =A,"b" first gets its
  // apostrophe, '=A,"b", and leaves here as "'=A,""b""".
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
  // Help is given only when the options parsed without an error; otherwise the error is reported
  // below with status 2.
  if (opts.help && opts.error.empty()) {
    write_out(history_usage());
    return 0;
  }
  // The first error wins: each later check runs only while this is empty, so one message is
  // printed and the parser's own is not overwritten.
  std::string error = opts.error;
  if (error.empty() && !opts.positional.empty()) error = "unexpected argument '" + opts.positional[0] + "'";
  if (error.empty() && opts.flags.count("--json") && opts.flags.count("--csv"))
    error = "--json and --csv exclude each other";
  SessionQuery query;
  if (auto it = opts.values.find("--character"); it != opts.values.end()) query.character = it->second;
  if (auto it = opts.values.find("--since"); error.empty() && it != opts.values.end()) {
    // The added time makes the bound local midnight, so the named day itself is included. The
    // length test holds the value to ten characters: 2024-5-01 has nine and is refused even if the
    // timestamp parser would take it.
    query.since = parse_local_timestamp(it->second + "T00:00:00");
    if (!query.since || it->second.size() != 10)
      error = "--since wants a date as YYYY-MM-DD, not '" + it->second + "'";
  }
  if (!error.empty()) {
    std::fprintf(stderr, "zolva-logtool history: %s\n", error.c_str());
    std::fputs(history_usage().c_str(), stderr);
    return 2;
  }
  // The default path gives way to --db. That argument is UTF-8, as main converted it, and a path
  // built straight from a narrow string would be read in the system code page on Windows.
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
    // JSON is written while the store is still in scope, because each session's minutes are
    // fetched from it. The other two forms need only the records already in sessions, so they run
    // after the store is gone.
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
  // With no sessions the CSV form is still its header line, and the text form still its closing
  // totals.
  OutputBuffer out;
  if (csv) {
    out.text() += csv_header();
    for (const SessionRecord& r : sessions) {
      std::string& t = out.text();
      // Only the character is free text and needs csv_field; the other fields are numbers and
      // formatted times.
      t += std::to_string(r.id) + "," + format_local_timestamp(r.started) + "," +
           format_local_timestamp(r.ended) + "," + csv_field(r.character) + "," +
           std::to_string(r.running_sec);
      for (const SessionTotalRow& row : SESSION_TOTALS) t += "," + r.totals[row.total].to_string();
      t += "\r\n";
      out.spill();
    }
    out.flush();
    return 0;
  }
  for (const SessionRecord& r : sessions) {
    const HistoryRow row = history_row(r);
    out.text() += row.date + "  " + terminal_text(row.character) + "  " + row.running +
                  history_totals_line(r.totals, r.running_sec) + "\n";
    out.spill();
  }
  // The sum covers the sessions printed above, so --character and --since narrow it too.
  out.text() += history_totals_text(history_totals(sessions)) + "\n";
  out.flush();
  return 0;
}

}  // namespace zolva::cli
