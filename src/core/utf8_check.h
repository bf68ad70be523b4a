#pragma once
// Well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF), the
// question every log line asks before it is decoded. Answered 32 bytes at a
// time where the processor has AVX2, else by the portable scanner.
#include <string_view>

namespace zolva {

// True when text is well-formed UTF-8; the fastest form this processor runs.
bool utf8_is_well_formed(std::string_view text);

// The portable form, always available: the reference the fast one must match.
bool utf8_is_well_formed_portable(std::string_view text);

// True when utf8_is_well_formed() runs the vector form on this processor.
bool utf8_check_uses_avx2();

}  // namespace zolva
