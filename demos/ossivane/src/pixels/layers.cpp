#include "pixels/layers.hpp"

#include <algorithm>
#include <array>
#include <limits>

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
  std::int64_t e;
  if (__builtin_add_overflow(start, size, &e)) {
    return size > 0 ? std::numeric_limits<std::int64_t>::max()
                    : std::numeric_limits<std::int64_t>::min();
  }
  return e;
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

// Row `row` of the frame (inside it) under a picture placed at (x, y).
void picture_row(FrameBuffer& frame, const Layer& l, std::int64_t row, kernels::Level level) {
  const DecodedImage& image = *l.image;
  const std::int64_t iw = static_cast<std::int64_t>(image.width);
  const std::int64_t j = row - l.y;
  if (j < 0 || j >= static_cast<std::int64_t>(image.height)) return;
  const std::int64_t x0 = std::max<std::int64_t>(l.x, 0);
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

// The first pixel of the picture's row that lands on column 0, when the picture stores the
// whole row whatever was there: unfaded, spanning the row, alpha 255 throughout.
const std::uint8_t* covering_picture_row(const FrameBuffer& frame, const Layer& l,
                                         std::int64_t row) {
  if (l.fade || !drawable_picture(l)) return nullptr;
  const DecodedImage& image = *l.image;
  const std::int64_t width = static_cast<std::int64_t>(frame.width);
  const std::int64_t j = row - l.y;
  const std::int64_t iw = static_cast<std::int64_t>(image.width);
  if (j < 0 || j >= static_cast<std::int64_t>(image.height) || l.x > 0 || end_of(l.x, iw) < width) {
    return nullptr;
  }
  const std::uint8_t* p = image.rgba.data() + static_cast<std::size_t>((j * iw - l.x) * 4);
  return kernels::row_opaque(p, static_cast<std::size_t>(width)) ? p : nullptr;
}

// What a row holds once the layer has stored every pixel of it whatever was there: one
// colour (a gradient, an opaque fill spanning the row) or a picture's row.
struct Cover {
  const std::uint8_t* picture = nullptr;  // else the colour
  std::uint32_t color = 0;
};
std::optional<Cover> cover_of(const FrameBuffer& frame, const Layer& l, std::int64_t row) {
  switch (l.kind) {
    case Layer::Kind::Gradient:
      return Cover{nullptr, gradient_row_color(l.gradient, static_cast<std::uint64_t>(row), frame.height)};
    case Layer::Kind::Fill:
      if ((l.color >> 24) == 255 && row >= l.y && row < end_of(l.y, l.h) && l.x <= 0 &&
          end_of(l.x, l.w) >= static_cast<std::int64_t>(frame.width)) {
        return Cover{nullptr, l.color};
      }
      return std::nullopt;
    case Layer::Kind::Picture:
      if (const std::uint8_t* p = covering_picture_row(frame, l, row)) return Cover{p, 0};
      return std::nullopt;
    case Layer::Kind::CutBlock: return std::nullopt;
  }
  return std::nullopt;
}

// The columns a fill or cut-corner block covers on the row, with its colour; nothing when it
// leaves the row alone.
std::optional<SpanFill> span_on_row(const Layer& l, std::int64_t row, std::int64_t width) {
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
  x0 = std::max<std::int64_t>(x0, 0);
  x1 = std::min(x1, width);
  if (x0 >= x1 || (color >> 24) == 0) return std::nullopt;
  return SpanFill{static_cast<std::size_t>(x0), static_cast<std::size_t>(x1), color};
}

// One row: what lies under the solid layers (the frame as it is, a covering picture row or
// one colour), then the layers in order, solid ones gathered and blended together.
class RowPainter {
 public:
  RowPainter(FrameBuffer& frame, kernels::Level level) : frame_(frame), level_(level) {}

  void paint(std::span<const Layer> layers, std::int64_t row) {
    const std::int64_t width = static_cast<std::int64_t>(frame_.width);
    dst_ = frame_.pixels.data() + static_cast<std::size_t>(row) * frame_.width;
    // Layers under one that stores the whole row leave no trace there.
    std::size_t first = 0;
    base_ = Base::Frame;
    for (std::size_t k = layers.size(); k-- > 0;) {
      if (const auto cover = cover_of(frame_, layers[k], row)) {
        base_ = cover->picture ? Base::Picture : Base::Color;
        picture_ = cover->picture;
        color_ = cover->color;
        first = k + 1;
        break;
      }
    }
    count_ = 0;
    for (const Layer& l : layers.subspan(first)) {
      if (l.kind == Layer::Kind::Fill || l.kind == Layer::Kind::CutBlock) {
        if (const auto span = span_on_row(l, row, width)) {
          if (count_ == kRowFills) flush(kernels::Stores::cached);
          fills_[count_++] = *span;
        }
      } else if (drawable_picture(l)) {
        flush(kernels::Stores::cached);
        picture_row(frame_, l, row, level_);
      }
      // A gradient stores whole rows, so none lies above the first covering layer.
    }
    flush(kernels::Stores::streamed);
  }

  bool streamed() const { return streamed_; }

 private:
  enum class Base : std::uint8_t { Frame, Picture, Color };

  // The gathered fills over what lies under them; `stores` says whether the row is read again
  // in this pass.
  void flush(kernels::Stores stores) {
    const std::span<const SpanFill> fills(fills_.data(), count_);
    const std::size_t n = static_cast<std::size_t>(frame_.width);
    switch (base_) {
      case Base::Picture:
        kernels::store_opaque_row_under_fills(level_, dst_, picture_, n, fills, stores);
        streamed_ = streamed_ || stores == kernels::Stores::streamed;
        break;
      case Base::Color:
        kernels::store_color_row_under_fills(level_, dst_, n, color_, fills, stores);
        streamed_ = streamed_ || stores == kernels::Stores::streamed;
        break;
      case Base::Frame:
        if (count_ > 0) kernels::blend_fills_row(level_, dst_, n, fills);
        break;
    }
    base_ = Base::Frame;
    count_ = 0;
  }

  FrameBuffer& frame_;
  kernels::Level level_;
  std::uint32_t* dst_ = nullptr;
  Base base_ = Base::Frame;
  const std::uint8_t* picture_ = nullptr;
  std::uint32_t color_ = 0;
  std::array<SpanFill, kRowFills> fills_{};
  std::size_t count_ = 0;
  bool streamed_ = false;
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
  for (std::int64_t row = rows.first; row < rows.last; ++row) painter.paint(layers, row);
  if (painter.streamed()) kernels::end_streamed_rows();
}

}  // namespace ossivane::pixels
