// A one-line label cut to a width with a trailing "…", cluster by cluster, so no letter is
// split from its marks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.hpp"

namespace ossivane::ui {

// The label itself when its rounded width is at most limit. Otherwise the longest prefix of
// whole grapheme clusters whose rounded width plus that of "…" stays within limit, followed
// by "…" (just "…" when not even the first cluster fits).
std::string cut_with_ellipsis(const text::FontFace& face, std::string_view label, float size,
                              std::int32_t limit);

}  // namespace ossivane::ui
