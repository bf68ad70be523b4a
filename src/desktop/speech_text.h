#pragma once
// What a text asks of the voice that is to say it.
#include <string_view>

namespace zolva {

// Kana or kanji (full or half width): only a Japanese voice says them; an
// English one (flite's) says nothing at all for them.
bool needs_japanese_voice(std::string_view utf8);

}  // namespace zolva
