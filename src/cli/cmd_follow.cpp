#include <cstdio>

#include "cli/commands.h"

namespace zolva::cli {

int cmd_follow(const Args&) {
  std::fputs("zolva-logtool follow: not available in this build\n", stderr);
  return 1;
}

}  // namespace zolva::cli
