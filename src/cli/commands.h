#pragma once
// Subcommands of zolva-logtool. Each gets the arguments after its own name
// and returns the process exit status (0 ok, 1 failure, 2 usage).
#include <string>
#include <vector>

namespace zolva::cli {

using Args = std::vector<std::string>;

int cmd_parse(const Args& args);
int cmd_follow(const Args& args);
int cmd_meter(const Args& args);
int cmd_contest(const Args& args);
int cmd_history(const Args& args);
int cmd_triggers(const Args& args);

}  // namespace zolva::cli
