/*
 * Entry point of the command-line tool: it rebuilds the arguments as UTF-8, picks a subcommand by
 * exact name and hands back that command's result as the exit status. Help and version requests
 * are answered here, before the remaining arguments are copied for a command. A missing or unknown
 * command prints the usage text to stderr and ends with 2, while an exception leaving a command
 * becomes one line on stderr and status 1.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "core/os.h"
#include "core/zolva_version.h"
#include "desktop/command_args.h"

namespace {

constexpr const char* kUsage =
    "usage: zolva-logtool <command> [options]\n"
    "       zolva-logtool --version\n"
    "\n"
    "Reads the game's chat logs with the same parser as the viewer.\n"
    "\n"
    "commands:\n"
    "  parse FILE...        print every chat line of the files as JSON, one object a line\n"
    "  follow DIR           follow the newest chat log of DIR as the viewer does\n"
    "  meter FILE...        total the gains of the files as the meter would\n"
    "  contest FILE         replay a Sunday's log through the contest monitor\n"
    "  history              print the meter sessions the viewer has kept\n"
    "  triggers LOG...      run a trigger file over the logs and print what fires\n"
    "\n"
    "Run 'zolva-logtool <command> --help' for a command's options.\n";

}  // namespace

int main(int argc, char** raw_argv) {
  // UTF-8 from here on, also where the system's argv is in another code page.
  const std::vector<std::string> all = zolva::utf8_command_args(argc, raw_argv);
  zolva::os::binary_stdio();
  // These pointers borrow the strings' storage, so `all` must outlive them and stay unchanged.
  // Unlike the system's argv, the array has no closing null pointer; argc is its only bound.
  std::vector<char*> pointers;
  for (const std::string& a : all) pointers.push_back(const_cast<char*>(a.c_str()));
  argc = static_cast<int>(all.size());
  char** argv = pointers.data();
  // Must come before argv[1] is read; it also covers an entirely empty list.
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  // Whatever escapes a command (running out of memory, above all) ends the
  // run with one line, never an abort.
  try {
    if (command == "-h" || command == "--help" || command == "help") {
      zolva::cli::write_out(kUsage);
      return 0;
    }
    if (command == "--version") {
      zolva::cli::write_out(std::string("zolva-logtool ") + ZOLVA_VERSION + "\n");
      return 0;
    }
    // Drops the program and command names: "zolva-logtool parse a.html" has argc 3 and leaves
    // {"a.html"}. With argc 2 the range is empty and the command gets no arguments.
    zolva::cli::Args args(argv + 2, argv + argc);
    if (command == "parse") return zolva::cli::cmd_parse(args);
    if (command == "follow") return zolva::cli::cmd_follow(args);
    if (command == "meter") return zolva::cli::cmd_meter(args);
    if (command == "contest") return zolva::cli::cmd_contest(args);
    if (command == "history") return zolva::cli::cmd_history(args);
    if (command == "triggers") return zolva::cli::cmd_triggers(args);
  } catch (const zolva::cli::OutputLost& lost) {
    // As standard tools say it; a result cut short must not pass for whole.
    std::fprintf(stderr, "zolva-logtool: write error: %s\n", std::strerror(lost.error));
    return 1;
  } catch (const std::bad_alloc&) {
    // Pushes out buffered results before the message. This handler has to precede the
    // std::exception one, which would otherwise catch bad_alloc too.
    std::fflush(stdout);
    std::fputs("zolva-logtool: out of memory\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "zolva-logtool: %s\n", e.what());
    return 1;
  }
  // Reached only when no name matched, since each branch above returns.
  std::fprintf(stderr, "zolva-logtool: unknown command '%s'\n\n%s", command.c_str(), kUsage);
  return 2;
}
