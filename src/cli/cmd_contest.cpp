#include <cstdio>

#include "cli/commands.h"

namespace zolva::cli {

int cmd_contest(const Args&) {
  std::fputs("zolva-logtool contest: not available in this build\n", stderr);
  return 1;
}

}  // namespace zolva::cli
