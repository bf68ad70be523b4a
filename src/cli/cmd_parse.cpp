#include <cstdio>

#include "cli/commands.h"

namespace zolva::cli {

int cmd_parse(const Args&) {
  std::fputs("zolva-logtool parse: not available in this build\n", stderr);
  return 1;
}

}  // namespace zolva::cli
