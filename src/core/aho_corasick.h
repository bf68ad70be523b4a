#pragma once
// Turns a trie of byte classes into a scanning automaton: every missing edge
// becomes the edge of the longest proper suffix in the trie, so a scan is one
// lookup per byte whatever the words share.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zolva {

// `delta` holds state * classes + class -> state, -1 for a missing edge;
// state 0 is the root. `visit(state, fail)` is called breadth first for every
// state but the root, once its suffix link `fail` is known, so a caller can
// carry what the suffix reports (which words end there) into the state.
template <class Visit>
void complete_automaton(std::vector<std::int32_t>& delta, std::size_t classes, std::size_t states,
                        Visit&& visit) {
  std::vector<std::int32_t> fail(states, 0);
  std::vector<std::int32_t> queue;
  queue.reserve(states);
  for (std::size_t c = 0; c < classes; ++c) {
    std::int32_t& next = delta[c];
    if (next < 0) {
      next = 0;
    } else {
      queue.push_back(next);
    }
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const auto s = static_cast<std::size_t>(queue[head]);
    const auto f = static_cast<std::size_t>(fail[s]);
    visit(s, f);
    for (std::size_t c = 0; c < classes; ++c) {
      std::int32_t& next = delta[s * classes + c];
      const std::int32_t via_fail = delta[f * classes + c];
      if (next < 0) {
        next = via_fail;
      } else {
        fail[static_cast<std::size_t>(next)] = via_fail;
        queue.push_back(next);
      }
    }
  }
}

}  // namespace zolva
