// One glyph's outline in font units (y upwards) as a list of lines and Bézier curves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "text/parsed_face.hpp"

namespace ossivane::text {

struct OutlinePoint {
  float x = 0;
  float y = 0;
  friend bool operator==(const OutlinePoint&, const OutlinePoint&) = default;
};

struct OutlineLine {
  OutlinePoint start, end;
  friend bool operator==(const OutlineLine&, const OutlineLine&) = default;
};
struct OutlineQuad {
  OutlinePoint start, control, end;
  friend bool operator==(const OutlineQuad&, const OutlineQuad&) = default;
};
struct OutlineCubic {
  OutlinePoint start, control1, control2, end;
  friend bool operator==(const OutlineCubic&, const OutlineCubic&) = default;
};
using OutlineCurve = std::variant<OutlineLine, OutlineQuad, OutlineCubic>;

struct GlyphOutline {
  // x_min, y_max, x_max, y_min: top-left then bottom-right corner of the box.
  std::array<float, 4> bounds{};
  std::vector<OutlineCurve> curves;
};

// Receives the parser's outline walk. A contour is closed only by close().
struct OutlineCollector {
  std::vector<OutlineCurve> curves;
  OutlinePoint last;
  std::optional<OutlinePoint> start;

  void move_to(float x, float y);
  void line_to(float x, float y);
  void quad_to(float x1, float y1, float x, float y);
  void curve_to(float x1, float y1, float x2, float y2, float x, float y);
  void close();
};

// Nothing for a glyph the parser cannot outline or whose box is empty (a space, say).
std::optional<GlyphOutline> outline_glyph(const ParsedFace& face, std::uint16_t glyph);

}  // namespace ossivane::text
