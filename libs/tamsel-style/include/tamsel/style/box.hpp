// Box style: the fixed set of box properties the painters draw with, written over a
// caller's base from a computed style.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tamsel/style/resolve.hpp"

namespace tamsel::style {

struct Edges {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  bool operator==(const Edges&) const = default;
};

struct BackgroundImage {
  enum class Kind { Url, Svg };
  Kind kind = Kind::Url;
  std::string text;  // the url path or the svg name
  bool operator==(const BackgroundImage&) const = default;
};

// Red, green, blue and alpha, each 0..1.
struct RgbaF {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  bool operator==(const RgbaF&) const = default;
};

RgbaF to_rgba(Color c);

struct NineSlice {
  Edges slice;        // insets that cut the picture into nine pieces
  Edges slice_width;  // widths of the border pieces where they are drawn
  bool operator==(const NineSlice&) const = default;
};

struct BoxStyle {
  std::optional<BackgroundImage> background_image;
  RgbaF background;
  RgbaF border_color;
  Edges padding;
  Edges margin;
  float min_width = 0.0f;
  float min_height = 0.0f;
  float max_width = 0.0f;
  float max_height = 0.0f;
  RgbaF color;
  std::optional<NineSlice> nine_slice;
  float border_width = 0.0f;
  float border_radius = 0.0f;
  float gap = 0.0f;
  float flex_grow = 0.0f;
  float opacity = 1.0f;
  float font_size = 0.0f;
  bool operator==(const BoxStyle&) const = default;
};

BoxStyle apply_box_style(const BoxStyle& base, const ComputedStyle& style);
Edges edge_property(const ComputedStyle& style, std::string_view name, Edges base, bool clamp);
Edges nine_slice_edges(const ComputedStyle& style, std::string_view name, Edges base);
bool has_edge_property(const ComputedStyle& style, std::string_view name);

}  // namespace tamsel::style
