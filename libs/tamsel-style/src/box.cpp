/*
 * Turns a computed style into a BoxStyle by starting from the caller's base and overwriting only
 * the fields whose properties are present and readable. Every lookup goes through a local find
 * that builds a std::string key, then reads the value as a number or colour, so a value of the
 * wrong kind leaves the base field as it was. Edge properties come from edge_property and
 * nine_slice_edges, which apply a shorthand first and let narrower names override it.
 */
#include "tamsel/style/box.hpp"

#include <cmath>
#include <vector>

#include "text.hpp"

namespace tamsel::style {

// Channels are scaled from 0..255 to 0..1, so 255 gives 1.0 and 51 gives 0.2; alpha is already
// 0..1 and passes through unchanged.
RgbaF to_rgba(Color c) {
  return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
          static_cast<float>(c.b) / 255.0f, c.a};
}

namespace {

const Value* find(const ComputedStyle& style, std::string_view name) {
  const auto it = style.find(std::string(name));
  return it == style.end() ? nullptr : &it->second;
}

// Only Px, Number and Seconds values count; a colour or keyword under a numeric name reads as
// absent.
std::optional<float> number(const ComputedStyle& style, std::string_view name) {
  const Value* v = find(style, name);
  return v ? v->as_number() : std::nullopt;
}

std::optional<RgbaF> colour(const ComputedStyle& style, std::string_view name) {
  const Value* v = find(style, name);
  if (!v) return std::nullopt;
  const auto c = value_color(*v);
  if (!c) return std::nullopt;
  return to_rgba(*c);
}

// Greater than 0, else 0; NaN gives 0.
float non_negative(float v) { return v > 0.0f ? v : 0.0f; }

// The order matters: index k here names the same side that side() returns for k.
const char* const kSides[] = {"top", "right", "bottom", "left"};

float& side(Edges& e, int k) {
  switch (k) {
    case 0: return e.top;
    case 1: return e.right;
    case 2: return e.bottom;
    default: return e.left;
  }
}

std::string side_name(std::string_view name, const char* s) {
  std::string out(name);
  out += '-';
  out += s;
  return out;
}

}  // namespace

// True when the bare name or any of its four side names is present; the -x and -y forms are not
// checked here.
bool has_edge_property(const ComputedStyle& style, std::string_view name) {
  if (find(style, name)) return true;
  for (const char* s : kSides) {
    if (find(style, side_name(name, s))) return true;
  }
  return false;
}

// Later steps override earlier ones: the shorthand sets all four sides, then -x sets left and
// right, -y sets top and bottom, then each side name wins. For example padding 4 with padding-left
// 1 gives left 1 and top, right and bottom 4. Sides with no property keep the base value.
Edges edge_property(const ComputedStyle& style, std::string_view name, Edges base, bool clamp) {
  const auto fix = [clamp](float v) { return clamp ? non_negative(v) : v; };
  Edges e = base;
  if (const auto n = number(style, name)) e.left = e.top = e.right = e.bottom = fix(*n);
  if (const auto n = number(style, side_name(name, "x"))) e.left = e.right = fix(*n);
  if (const auto n = number(style, side_name(name, "y"))) e.top = e.bottom = fix(*n);
  for (int k = 0; k < 4; ++k) {
    if (const auto n = number(style, side_name(name, kSides[k]))) side(e, k) = fix(*n);
  }
  return e;
}

// Besides a single number, a keyword or string of one to four numbers is accepted in top, right,
// bottom, left order. Any unreadable token or more than four tokens leaves the base untouched, and
// then the per-side names still apply.
Edges nine_slice_edges(const ComputedStyle& style, std::string_view name, Edges base) {
  Edges e = base;
  if (const Value* v = find(style, name)) {
    if (const auto n = v->as_number()) {
      e.left = e.top = e.right = e.bottom = non_negative(*n);
    } else if (v->kind == ValueKind::Keyword || v->kind == ValueKind::Str) {
      std::vector<float> numbers;
      bool ok = true;
      for (std::string_view token : detail::split_white_space(v->text)) {
        while (token.ends_with("px")) token.remove_suffix(2);
        const auto n = parse_number(token);
        if (!n) {
          ok = false;
          break;
        }
        numbers.push_back(non_negative(*n));
      }
      if (ok && !numbers.empty() && numbers.size() <= 4) {
        const std::vector<float>& n = numbers;
        switch (n.size()) {
          // Edges is listed left, top, right, bottom, so "2 5" gives top and bottom 2 and left and
          // right 5.
          case 1: e = {n[0], n[0], n[0], n[0]}; break;
          case 2: e = {n[1], n[0], n[1], n[0]}; break;
          case 3: e = {n[1], n[0], n[1], n[2]}; break;
          default: e = {n[3], n[0], n[1], n[2]}; break;
        }
      }
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (const auto n = number(style, side_name(name, kSides[k]))) side(e, k) = non_negative(*n);
  }
  return e;
}

BoxStyle apply_box_style(const BoxStyle& base, const ComputedStyle& style) {
  BoxStyle out = base;
  if (const auto c = colour(style, "background")) out.background = *c;
  if (const Value* v = find(style, "background-image")) {
    if (v->kind == ValueKind::Url) {
      out.background_image = BackgroundImage{BackgroundImage::Kind::Url, v->text};
    } else if (v->kind == ValueKind::Svg) {
      out.background_image = BackgroundImage{BackgroundImage::Kind::Svg, v->text};
    } else if (v->kind == ValueKind::Keyword && detail::ascii_iequals(v->text, "none")) {
      out.background_image.reset();
    }
  }
  const bool has_slice = has_edge_property(style, "nine-slice");
  if (has_slice || has_edge_property(style, "nine-slice-width")) {
    NineSlice ns;
    // The slice starts from the base slice, or from zeros when the base has none.
    ns.slice = nine_slice_edges(style, "nine-slice", base.nine_slice ? base.nine_slice->slice : Edges{});
    // The widths follow the base widths only when no nine-slice property is present; once the
    // slice is restyled, the widths start from the new slice.
    const Edges width_start = base.nine_slice && !has_slice ? base.nine_slice->slice_width : ns.slice;
    ns.slice_width = nine_slice_edges(style, "nine-slice-width", width_start);
    out.nine_slice = ns;
  }
  if (const auto c = colour(style, "color")) out.color = *c;
  if (const auto c = colour(style, "border-color")) out.border_color = *c;
  if (const auto n = number(style, "border-width")) out.border_width = non_negative(*n);
  if (const auto n = number(style, "border-radius")) out.border_radius = non_negative(*n);
  if (const auto n = number(style, "opacity")) {
    // A NaN opacity counts as 0.
    out.opacity = std::isnan(*n) ? 0.0f : std::fmin(std::fmax(*n, 0.0f), 1.0f);
  }
  if (const auto n = number(style, "font-size")) out.font_size = non_negative(*n);
  if (const auto n = number(style, "flex-grow")) out.flex_grow = non_negative(*n);
  // Width and height set both limits; the min and max names below run afterwards, so they override
  // whichever limit they name.
  if (const auto n = number(style, "width")) out.min_width = out.max_width = non_negative(*n);
  if (const auto n = number(style, "height")) out.min_height = out.max_height = non_negative(*n);
  if (const auto n = number(style, "min-width")) out.min_width = non_negative(*n);
  if (const auto n = number(style, "min-height")) out.min_height = non_negative(*n);
  if (const auto n = number(style, "max-width")) out.max_width = non_negative(*n);
  if (const auto n = number(style, "max-height")) out.max_height = non_negative(*n);
  // Padding is clamped at zero; margin is not, so negative margins survive.
  out.padding = edge_property(style, "padding", base.padding, true);
  out.margin = edge_property(style, "margin", base.margin, false);
  if (const auto n = number(style, "gap")) out.gap = non_negative(*n);
  return out;
}

}  // namespace tamsel::style
