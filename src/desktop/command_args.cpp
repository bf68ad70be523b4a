/*
 * Takes the arguments from the system's wide command line when it yields some, else copies argv
 * with null entries as empty strings.
 */
#include "desktop/command_args.h"

#include "core/os.h"

namespace zolva {

std::vector<std::string> utf8_command_args(int argc, char** argv) {
  if (std::vector<std::string> wide = os::wide_command_line(); !wide.empty()) return wide;
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return args;
}

}  // namespace zolva
