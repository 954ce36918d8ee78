/*
 * Cuts a label to a pixel limit by measuring ever longer prefixes of whole clusters, then
 * appending an ellipsis.
 */
#include "ui/ellipsis.hpp"

#include "common/saturate.hpp"

namespace ossivane::ui {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

std::int64_t width_of(const text::FontFace& face, std::string_view s, float size) {
  return common::round_i32(text::text_width(face, s, size));
}

}  // namespace

std::string cut_with_ellipsis(const text::FontFace& face, std::string_view label, float size,
                              std::int32_t limit) {
  if (width_of(face, label, size) <= limit) return std::string(label);
  const std::int64_t e = width_of(face, kEllipsis, size);
  std::size_t kept = 0;
  for (const auto& [begin, end] : text::grapheme_clusters(label)) {
    // Each prefix is measured from the label's start rather than by summing cluster widths. The
    // first cluster that overflows ends the scan, so kept stays at the last boundary that fit.
    if (width_of(face, label.substr(0, end), size) + e > limit) break;
    kept = end;
  }
  return std::string(label.substr(0, kept)).append(kEllipsis);
}

}  // namespace ossivane::ui
