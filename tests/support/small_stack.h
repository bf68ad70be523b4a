#pragma once
// Runs a step on a thread with a small stack, as on Windows' 1 MB main
// thread, so that deep recursion crashes the test instead of passing here
// on Linux' 8 MB (POSIX only).
#include <cstddef>
#include <functional>

namespace zolva::test {

inline constexpr std::size_t kWindowsMainStack = 1 << 20;

// Returns once the step has finished on the other thread.
void run_with_stack(std::size_t stack_bytes, const std::function<void()>& step);

}  // namespace zolva::test
