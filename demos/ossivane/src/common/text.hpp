// Text helpers of the game: the shared UTF-8, White_Space and quoted-form primitives, and
// byte-order comparison for ordered maps and sets.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "tamsel/text/text.hpp"

namespace ossivane::common {

// The shared text primitives, under the game's own namespace.
using tamsel::text::append_utf8;
using tamsel::text::decode_utf8_at;
using tamsel::text::is_valid_utf8;
using tamsel::text::is_white_space;
using tamsel::text::lossy_utf8;
using tamsel::text::quoted_form;
using tamsel::text::trim_white_space;
using tamsel::text::Utf8Step;

// Ordered by the bytes of the UTF-8 keys, a prefix first (std::string's own order, made
// transparent so string_views look keys up without a copy).
struct ByteLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a < b; }
};
template <class V>
using OrderedMap = std::map<std::string, V, ByteLess>;
using OrderedSet = std::set<std::string, ByteLess>;

}  // namespace ossivane::common
