#pragma once
// Readable gtest output for chat-line entries.
#include <ostream>

#include "ingest/entry.h"

namespace zolva {

inline void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{time=\"" << e.bracket_time << "\" color=\"" << e.color << "\" message=\"" << e.message
      << "\" sec=";
  if (e.sec_of_day) {
    *os << *e.sec_of_day;
  } else {
    *os << "absent";
  }
  *os << "}";
}

}  // namespace zolva
