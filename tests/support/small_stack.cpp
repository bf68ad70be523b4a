/*
 * Runs a callable on a pthread whose stack size the caller chooses.
 */
#include "support/small_stack.h"

#include <pthread.h>

#include <stdexcept>

namespace zolva::test {

namespace {

void* run_step(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

}  // namespace

void run_with_stack(std::size_t stack_bytes, const std::function<void()>& step) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  // The thread gets a pointer to the caller's step, which stays valid because the join below waits
  // for the thread to end.
  const int failed = pthread_create(&thread, &attr, run_step, const_cast<std::function<void()>*>(&step));
  pthread_attr_destroy(&attr);
  if (failed) throw std::runtime_error("cannot start a thread");
  pthread_join(thread, nullptr);
}

}  // namespace zolva::test
