#pragma once
// Code page 932 as Windows defines it, the second encoding a log line is
// tried in (see decode_bytes).
#include <string>
#include <string_view>

namespace zolva {

// Appends the bytes decoded as UTF-8; false when any byte or pair is invalid
// or unmapped (out then holds a part). From a table generated from ICU's data.
bool decode_cp932(std::string_view raw, std::string& out);

// The same through ICU's converter itself: the reference the table must match.
bool decode_cp932_by_icu(std::string_view raw, std::string& out);

}  // namespace zolva
