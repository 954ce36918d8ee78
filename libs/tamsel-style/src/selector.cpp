/*
 * Parses selector text into compound selectors and computes their specificity. Whitespace splits
 * the text into compounds, and each compound is an optional tag or `*` followed by `#id`, `.class`
 * and `:state` parts. plan_selector wraps this, treating `:root` on its own and leaving the plan
 * at its defaults when parsing fails.
 */
#include "tamsel/style/selector.hpp"

#include <unicode/uchar.h>

#include "text.hpp"

namespace tamsel::style {

namespace {

// ASCII identifiers allow letters, digits, '_' and '-'. Other code points qualify when ICU calls
// them alphabetic or a decimal, letter or other number.
bool ident_char(char32_t c) {
  if (c < 0x80) {
    return detail::is_ascii_letter(static_cast<char>(c)) ||
           detail::is_ascii_digit(static_cast<char>(c)) || c == '_' || c == '-';
  }
  const UChar32 u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  const int8_t type = u_charType(u);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Length in bytes of the identifier starting at `from` (0 when there is none).
std::size_t ident_length(std::string_view s, std::size_t from) {
  std::size_t i = from;
  while (i < s.size()) {
    // Invalid UTF-8 ends the identifier, just like a non-identifier character.
    const detail::Utf8Step step = detail::decode_utf8_at(s, i);
    if (!step.valid || !ident_char(step.code_point)) break;
    i += step.length;
  }
  return i - from;
}

// Caps the counter at 65535 instead of wrapping.
void add_saturating(std::uint16_t& count, std::size_t n) {
  const std::size_t sum = count + n;
  count = sum > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(sum);
}

}  // namespace

std::optional<std::vector<CompoundSelector>> parse_selector(std::string_view text) {
  const std::vector<std::string_view> pieces = detail::split_white_space(text);
  if (pieces.empty()) return std::nullopt;
  std::vector<CompoundSelector> out;
  out.reserve(pieces.size());
  // "button.primary:hover" yields the tag "button", classes ["primary"] and states ["hover"]. A
  // part with an empty name, such as "a.", or any other character rejects the whole selector.
  for (std::string_view piece : pieces) {
    CompoundSelector c;
    std::size_t i = 0;
    const char first = piece[0];
    if (first == '*') {
      i = 1;
    } else if (first != '#' && first != '.' && first != ':') {
      const std::size_t len = ident_length(piece, 0);
      if (len == 0) return std::nullopt;
      c.tag = std::string(piece.substr(0, len));
      i = len;
    }
    while (i < piece.size()) {
      const char mark = piece[i];
      if (mark != '#' && mark != '.' && mark != ':') return std::nullopt;
      const std::size_t len = ident_length(piece, i + 1);
      if (len == 0) return std::nullopt;
      std::string name(piece.substr(i + 1, len));
      (mark == '#' ? c.ids : mark == '.' ? c.classes : c.states).push_back(std::move(name));
      i += 1 + len;
    }
    out.push_back(std::move(c));
  }
  return out;
}

// Sums the counts over all compounds, so "div#a .b:c" gives ids 1, classes_and_states 2 and tags
// 1.
Specificity specificity_of(const std::vector<CompoundSelector>& compounds) {
  Specificity s;
  for (const CompoundSelector& c : compounds) {
    add_saturating(s.ids, c.ids.size());
    add_saturating(s.classes_and_states, c.classes.size() + c.states.size());
    add_saturating(s.tags, c.tag ? 1 : 0);
  }
  return s;
}

SelectorPlan plan_selector(std::string_view text) {
  SelectorPlan plan;
  if (detail::trim(text) == ":root") {
    plan.kind = SelectorPlan::Kind::Root;
    return plan;
  }
  if (auto compounds = parse_selector(text)) {
    plan.kind = SelectorPlan::Kind::Compounds;
    plan.specificity = specificity_of(*compounds);
    plan.compounds = std::move(*compounds);
  }
  return plan;
}

}  // namespace tamsel::style
