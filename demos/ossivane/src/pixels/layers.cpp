#include "pixels/layers.hpp"

#include <algorithm>
#include <array>

#include "common/saturate.hpp"
#include "pixels/fill_kernels.hpp"

namespace ossivane::pixels {

namespace {

using kernels::SpanFill;

// Solid layers gathered on a row before they are blended in one sweep.
constexpr std::size_t kRowFills = 16;

bool drawable_picture(const Layer& l) {
  return l.kind == Layer::Kind::Picture && l.image && usable(*l.image);
}

std::int64_t end_of(std::int64_t start, std::int64_t size) {
  return common::add_saturate(start, size);
}

// Rows [first, last) of the frame a layer may change.
struct Rows {
  std::int64_t first = 0;
  std::int64_t last = 0;
};
Rows rows_of(const Layer& l, std::int64_t height) {
  std::int64_t top = 0, bottom = height;
  switch (l.kind) {
    case Layer::Kind::Gradient: break;
    case Layer::Kind::Picture:
      if (!drawable_picture(l)) return {};
      top = l.y;
      bottom = end_of(l.y, static_cast<std::int64_t>(l.image->height));
      break;
    case Layer::Kind::Fill:
    case Layer::Kind::CutBlock:
      top = l.y;
      bottom = end_of(l.y, l.h);
      break;
  }
  return {std::clamp<std::int64_t>(top, 0, height), std::clamp<std::int64_t>(bottom, 0, height)};
}

// Columns [from, width) of row `row` of the frame (inside it) under a picture placed at (x, y).
void picture_row(FrameBuffer& frame, const Layer& l, std::int64_t row, std::int64_t from,
                 kernels::Level level) {
  const DecodedImage& image = *l.image;
  const std::int64_t iw = static_cast<std::int64_t>(image.width);
  const std::int64_t j = row - l.y;
  if (j < 0 || j >= static_cast<std::int64_t>(image.height)) return;
  const std::int64_t x0 = std::max(l.x, from);
  const std::int64_t x1 = std::min(static_cast<std::int64_t>(frame.width), end_of(l.x, iw));
  if (x0 >= x1) return;
  std::uint32_t* dst = frame.pixels.data() + static_cast<std::size_t>(row) * frame.width +
                       static_cast<std::size_t>(x0);
  const std::uint8_t* src = image.rgba.data() + static_cast<std::size_t>((j * iw + (x0 - l.x)) * 4);
  const std::size_t n = static_cast<std::size_t>(x1 - x0);
  if (l.fade) {
    kernels::blend_rgba_scaled_row(level, dst, src, n, *l.fade);
  } else {
    kernels::blend_rgba_row(level, dst, src, n);
  }
}

// How a layer may store columns [from, width) of a row whatever lies under them: surely (one
// colour: a gradient, an opaque fill spanning them), perhaps (an unfaded picture spanning them:
// as far as its pixels are opaque), or not at all.
struct Cover {
  enum class Kind : std::uint8_t { None, Color, Picture };
  Kind kind = Kind::None;
  std::uint32_t color = 0;
  const std::uint8_t* picture = nullptr;  // the picture's pixel on column `from`
};
Cover cover_of(const FrameBuffer& frame, const Layer& l, std::int64_t row, std::int64_t from) {
  const std::int64_t width = static_cast<std::int64_t>(frame.width);
  switch (l.kind) {
    case Layer::Kind::Gradient:
      return {Cover::Kind::Color,
              gradient_row_color(l.gradient, static_cast<std::uint64_t>(row), frame.height), nullptr};
    case Layer::Kind::Fill:
      if ((l.color >> 24) == 255 && row >= l.y && row < end_of(l.y, l.h) && l.x <= from &&
          end_of(l.x, l.w) >= width) {
        return {Cover::Kind::Color, l.color, nullptr};
      }
      return {};
    case Layer::Kind::Picture: {
      if (l.fade || !drawable_picture(l)) return {};
      const DecodedImage& image = *l.image;
      const std::int64_t j = row - l.y;
      const std::int64_t iw = static_cast<std::int64_t>(image.width);
      if (j < 0 || j >= static_cast<std::int64_t>(image.height) || l.x > from ||
          end_of(l.x, iw) < width) {
        return {};
      }
      return {Cover::Kind::Picture, 0,
              image.rgba.data() + static_cast<std::size_t>((j * iw + (from - l.x)) * 4)};
    }
    case Layer::Kind::CutBlock: return {};
  }
  return {};
}

// The columns at or right of `from` that a fill or cut-corner block covers on the row, with
// its colour; nothing when it leaves them alone.
std::optional<SpanFill> span_on_row(const Layer& l, std::int64_t row, std::int64_t from,
                                    std::int64_t width) {
  if (row < l.y || row >= end_of(l.y, l.h)) return std::nullopt;
  std::int64_t x0 = l.x, x1 = end_of(l.x, l.w);
  std::uint32_t color = l.color;
  if (l.kind == Layer::Kind::CutBlock) {
    if (l.w < 1) return std::nullopt;
    const std::int64_t k = row - l.y;
    const std::int64_t inset = cut_corner_inset(k, l.h, l.w, l.cut);
    x0 = l.x + inset;
    x1 = x0 + std::max<std::int64_t>(l.w - 2 * inset, 0);
    if (l.ramp) color = ramp_row_color(*l.ramp, k, l.h);
  }
  x0 = std::max(x0, from);
  x1 = std::min(x1, width);
  if (x0 >= x1 || (color >> 24) == 0) return std::nullopt;
  return SpanFill{static_cast<std::size_t>(x0), static_cast<std::size_t>(x1), color};
}

bool is_solid(const Layer& l) {
  return l.kind == Layer::Kind::Fill || l.kind == Layer::Kind::CutBlock;
}

// Solid layers gathered on a row, in frame columns.
struct Fills {
  std::array<SpanFill, kRowFills> spans{};
  std::size_t count = 0;

  // The spans right of column `at`, counted from it.
  std::span<const SpanFill> from(std::size_t at, std::array<SpanFill, kRowFills>& out) const {
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = {std::max(spans[i].begin, at) - at, std::max(spans[i].end, at) - at, spans[i].color};
    }
    return {out.data(), count};
  }
};

// Paints rows: every layer in order over columns [from, width) of one row.
class RowPainter {
 public:
  RowPainter(FrameBuffer& frame, kernels::Level level) : frame_(frame), level_(level) {}

  void paint(std::span<const Layer> layers, std::int64_t row, std::int64_t from) {
    const std::int64_t width = static_cast<std::int64_t>(frame_.width);
    std::uint32_t* dst = frame_.pixels.data() + static_cast<std::size_t>(row) * frame_.width;
    // The top layer that may store the columns whatever lies under them hides every layer
    // beneath it; the solid layers right over it are blended on the way to memory.
    std::size_t next = 0;
    for (std::size_t c = layers.size(); c-- > 0;) {
      const Cover cover = cover_of(frame_, layers[c], row, from);
      if (cover.kind == Cover::Kind::None) continue;
      Fills over;
      next = c + 1;
      for (; next < layers.size() && is_solid(layers[next]) && over.count < kRowFills; ++next) {
        if (const auto span = span_on_row(layers[next], row, from, width)) {
          over.spans[over.count++] = *span;
        }
      }
      const auto at = static_cast<std::size_t>(from);
      const std::size_t n = frame_.width - at;
      std::array<SpanFill, kRowFills> shifted;
      if (cover.kind == Cover::Kind::Color) {
        kernels::store_color_row_under_fills(level_, dst + at, n, cover.color, over.from(at, shifted));
        break;
      }
      const std::size_t stored = kernels::store_opaque_row_under_fills(
          level_, dst + at, cover.picture, n, over.from(at, shifted));
      if (stored < n) {
        // From the picture's first pixel that is not opaque on, the layers beneath it show:
        // they go first, then the picture and the solid layers over it.
        const std::int64_t rest = from + static_cast<std::int64_t>(stored);
        paint(layers.first(c), row, rest);
        picture_row(frame_, layers[c], row, rest, level_);
        kernels::blend_fills_row(level_, dst + at + stored, n - stored,
                                 over.from(at + stored, shifted));
      }
      break;
    }
    // Whatever lies above, in order: solid layers gathered, pictures blended one by one.
    Fills pending;
    auto flush = [&] {
      const auto at = static_cast<std::size_t>(from);
      std::array<SpanFill, kRowFills> shifted;
      if (pending.count > 0) {
        kernels::blend_fills_row(level_, dst + at, frame_.width - at, pending.from(at, shifted));
      }
      pending.count = 0;
    };
    for (const Layer& l : layers.subspan(next)) {
      if (is_solid(l)) {
        if (const auto span = span_on_row(l, row, from, width)) {
          if (pending.count == kRowFills) flush();
          pending.spans[pending.count++] = *span;
        }
      } else if (drawable_picture(l)) {
        flush();
        picture_row(frame_, l, row, from, level_);
      }
      // A gradient stores whole rows, so none lies above the top covering layer.
    }
    flush();
  }

 private:
  FrameBuffer& frame_;
  kernels::Level level_;
};

}  // namespace

Layer Layer::of_gradient(const VerticalGradient& g) {
  Layer l;
  l.kind = Kind::Gradient;
  l.gradient = g;
  return l;
}

Layer Layer::of_picture(const DecodedImage& image, std::int32_t x, std::int32_t y) {
  Layer l;
  l.kind = Kind::Picture;
  l.image = &image;
  l.x = x;
  l.y = y;
  return l;
}

Layer Layer::of_faded_picture(const DecodedImage& image, std::int32_t x, std::int32_t y,
                              float weight) {
  Layer l = of_picture(image, x, y);
  l.fade = kernels::make_alpha_scale(weight);
  return l;
}

Layer Layer::of_fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::uint32_t color) {
  Layer l;
  l.kind = Kind::Fill;
  l.x = x;
  l.y = y;
  l.w = w;
  l.h = h;
  l.color = color;
  return l;
}

Layer Layer::of_cut_block(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                          std::int64_t cut, std::uint32_t color) {
  Layer l;
  l.kind = Kind::CutBlock;
  l.x = x;
  l.y = y;
  l.w = w;
  l.h = h;
  l.cut = cut;
  l.color = color;
  return l;
}

Layer Layer::of_cut_ramp(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                         std::int64_t cut, const RowRamp& ramp) {
  Layer l = of_cut_block(x, y, w, h, cut, 0);
  l.ramp = ramp;
  return l;
}

void draw_layers(FrameBuffer& frame, std::span<const Layer> layers) {
  if (!usable(frame)) return;
  const std::int64_t height = static_cast<std::int64_t>(frame.height);
  // Only the rows some layer reaches.
  Rows rows{height, 0};
  for (const Layer& l : layers) {
    const Rows r = rows_of(l, height);
    if (r.first >= r.last) continue;
    rows.first = std::min(rows.first, r.first);
    rows.last = std::max(rows.last, r.last);
  }
  RowPainter painter(frame, kernels::best_level());
  for (std::int64_t row = rows.first; row < rows.last; ++row) painter.paint(layers, row, 0);
}

}  // namespace ossivane::pixels
