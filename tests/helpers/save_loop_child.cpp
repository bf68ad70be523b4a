// Saves the configuration or a progress file over and over until it is
// killed. Usage: save_loop_child config|progress FOLDER FIRST_SEQ
// Prints "ready" once the first save is done.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "core/app_paths.h"
#include "core/config_store.h"
#include "helpers/save_loop_documents.h"
#include "tasks/task_progress_file.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const bool config = std::strcmp(argv[1], "config") == 0;
  zolva::set_app_base_dir(argv[2]);
  for (std::uint64_t seq = std::strtoull(argv[3], nullptr, 10);; ++seq) {
    try {
      if (config) {
        zolva::save_config(zolva::test::save_loop_config(seq));
      } else {
        zolva::save_task_progress_file(zolva::test::kSaveLoopCharacter, zolva::test::save_loop_progress(seq),
                                       zolva::test::kSaveLoopNow);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "save failed: %s\n", e.what());
      return 1;
    }
    if (seq == std::strtoull(argv[3], nullptr, 10)) {
      std::puts("ready");
      std::fflush(stdout);
    }
  }
}
