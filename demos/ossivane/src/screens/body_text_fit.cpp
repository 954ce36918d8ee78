/*
 * Chooses the play screen's body text size by shrinking with ui::shrink_to_fit until the wrapped
 * text has at most three lines. Only the single last answer is remembered, in a function-local
 * cache keyed by face, face index, wrap width, start size and text.
 */
#include "screens/body_text_fit.hpp"

#include <bit>
#include <memory>

#include "ui/text_fit.hpp"

namespace ossivane::screens {

namespace {

constexpr std::size_t kMostLines = 3;

// The face is held weakly, so the cache never keeps a face alive, and an expired entry never
// matches a live face.
struct Cached {
  std::weak_ptr<const text::ParsedFace> face;  // expired once the face is gone
  std::uint32_t face_index = 0;
  std::string text;
  std::int32_t wrap_width = 0;
  std::uint32_t start_bits = 0;
  BodyFit fit;
  bool valid = false;
};

BodyFit compute(const text::FontFace& face, std::string_view text, std::int32_t wrap_width,
                float start) {
  BodyFit fit;
  // Records the size the predicate last wrapped at, because fit.lines belongs to that size and not
  // necessarily to the size shrink_to_fit returns.
  float fitted_size = -1;
  fit.size = ui::shrink_to_fit(
      start, kBodyDefaultSize, kBodyLeastSize,
      [&](float size) {
        fit.lines = text::wrap_text(face, text, wrap_width, size);
        fitted_size = size;
        return fit.lines.size() <= kMostLines;
      },
      /*stop_at_least=*/false);
  // Rewraps only when the returned size differs from the last one measured, so lines always match
  // size.
  if (fitted_size != fit.size) fit.lines = text::wrap_text(face, text, wrap_width, fit.size);
  return fit;
}

}  // namespace

const BodyFit& fit_body_text(const text::FontFace& face, std::string_view text,
                             std::int32_t wrap_width, float start) {
  // Painters run on the main thread only.
  static Cached cached;
  // The start is compared by bit pattern, so 0.0 and -0.0 are different keys and a NaN start can
  // still hit the cache.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(start);
  const bool hit = cached.valid && face.parsed && cached.face.lock() == face.parsed &&
                   cached.face_index == face.face_index && cached.wrap_width == wrap_width &&
                   cached.start_bits == bits && cached.text == text;
  if (!hit) {
    cached.fit = compute(face, text, wrap_width, start);
    cached.face = face.parsed;
    cached.face_index = face.face_index;
    cached.text.assign(text);
    cached.wrap_width = wrap_width;
    cached.start_bits = bits;
    // A face with no parsed data is never marked valid, so the next call measures again.
    cached.valid = face.parsed != nullptr;
  }
  return cached.fit;
}

}  // namespace ossivane::screens
