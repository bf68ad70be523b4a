#include <cstdio>

#include "cli/commands.h"

namespace zolva::cli {

int cmd_meter(const Args&) {
  std::fputs("zolva-logtool meter: not available in this build\n", stderr);
  return 1;
}

}  // namespace zolva::cli
