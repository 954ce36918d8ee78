/*
 * Scales a frame into a window, keeping its aspect ratio and centring it, by bilinear or nearest
 * sampling, and fills the rest of the window with one colour. present_frame checks the buffers and
 * copies directly when the sizes match. Otherwise it takes the rectangle from fit_frame, rebuilds
 * the cached sample tables only when that rectangle changed, paints the bars and runs one of the
 * row loops. The smooth loop keeps up to two horizontally filtered source rows in the cache, so a
 * source row shared by neighbouring output rows is filtered once.
 */
#include "tamsel/render/present.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "present_kernels.hpp"

namespace tamsel::render {

namespace {

// Rounds to the nearest pixel and clamps to 1..limit; the negated test also sends NaN to 1.
// Example: 640 at scale 2.25 gives 1440.
std::uint32_t scaled_size(std::uint32_t size, double scale, std::uint32_t limit) {
  const double v = std::round(static_cast<double>(size) * scale);
  if (!(v >= 1.0)) return 1;
  if (v >= static_cast<double>(limit)) return limit;
  return static_cast<std::uint32_t>(v);
}

// Records the geometry the tables serve, then splits the new column samples into index and weight
// arrays for ColumnTables::build; nearest_col rounds each column to i0 below weight 128 and to i1
// from 128 on.
void rebuild(PresentCache& cache, const PresentRect& rect) {
  cache.frame_width = rect.frame_width;
  cache.frame_height = rect.frame_height;
  cache.window_width = rect.window_width;
  cache.window_height = rect.window_height;
  cache.rect = rect;
  cache.column_samples = build_samples(rect.width, rect.frame_width);
  cache.row_samples = build_samples(rect.height, rect.frame_height);
  ++cache.builds;

  PresentCache::Work& work = cache.work;
  const std::size_t n = cache.column_samples.size();
  std::vector<std::uint32_t> col0(n), col1(n);
  std::vector<std::uint16_t> weight(n);
  work.nearest_col.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    const PresentSample& s = cache.column_samples[j];
    col0[j] = s.i0;
    col1[j] = s.i1;
    weight[j] = s.weight;
    work.nearest_col[j] = s.weight < 128 ? s.i0 : s.i1;
  }
  work.columns.build(col0.data(), col1.data(), weight.data(), n, rect.frame_width);
  work.filtered[0].resize(n);
  work.filtered[1].resize(n);
}

// tables_match expects these counts to add up to width / 8 whole blocks.
std::size_t run_blocks(const detail::ColumnTables& t) {
  std::size_t blocks = 0;
  for (const detail::ColumnTables::Run& run : t.runs) blocks += run.count;
  return blocks;
}

// The tables are only trusted when they were built for exactly this present.
bool tables_match(const PresentCache& cache, const PresentRect& rect) {
  const PresentCache::Work& work = cache.work;
  return cache.frame_width == rect.frame_width && cache.frame_height == rect.frame_height &&
         cache.window_width == rect.window_width && cache.window_height == rect.window_height &&
         cache.rect == rect && cache.column_samples.size() == rect.width &&
         cache.row_samples.size() == rect.height && work.columns.size() == rect.width &&
         work.columns.i1.size() == rect.width && work.columns.w4.size() == std::size_t{rect.width} * 4 &&
         work.columns.w128.size() == rect.width &&
         work.columns.pair_blocks.size() == rect.width / 8 &&
         run_blocks(work.columns) == rect.width / 8 &&
         work.nearest_col.size() == rect.width && work.filtered[0].size() == rect.width &&
         work.filtered[1].size() == rect.width;
}

// Paints the window outside the frame's rectangle with the fill colour.
void fill_bars(std::uint32_t* win, const PresentRect& r, std::uint32_t fill) {
  // Example: a 1440-wide frame centred in 1920 columns has x = 240 and right = 240; the side bars
  // cover only the rows between the top and bottom bars.
  const std::size_t ww = r.window_width;
  std::fill_n(win, std::size_t{r.y} * ww, fill);
  std::fill_n(win + std::size_t{r.y + r.height} * ww,
              std::size_t{r.window_height - r.y - r.height} * ww, fill);
  const std::size_t right = ww - r.x - r.width;
  if (r.x == 0 && right == 0) return;
  for (std::size_t row = r.y; row < std::size_t{r.y} + r.height; ++row) {
    std::uint32_t* line = win + row * ww;
    std::fill_n(line, r.x, fill);
    std::fill_n(line + r.x + r.width, right, fill);
  }
}

void present_smooth(PresentCache& cache, const std::uint32_t* src, std::uint32_t* win,
                    const PresentRect& r) {
  const kernels::Level level = kernels::best_level();
  PresentCache::Work& work = cache.work;
  const std::size_t n = r.width;
  // Two horizontally filtered source rows, tagged with their source row; rows advance
  // monotonically, so each source row is filtered about once. A row filtered for the
  // bottom of an output row is blended in the same pass.
  std::int64_t tag[2] = {-1, -1};
  auto slot_of = [&](std::uint32_t row) -> int {
    for (int s = 0; s < 2; ++s) {
      if (tag[s] == row) return s;
    }
    return -1;
  };
  // Whether output row k reads a source row.
  auto needed_at = [&](std::size_t k, std::uint32_t row) {
    if (k >= r.height) return false;
    const PresentSample& s = cache.row_samples[k];
    return s.i0 == row || s.i1 == row;
  };
  for (std::size_t i = 0; i < r.height; ++i) {
    const PresentSample& s = cache.row_samples[i];
    // Whether the next output row reads a source row again.
    auto needed_next = [&](std::uint32_t row) { return needed_at(i + 1, row); };
    std::uint32_t* out = win + (std::size_t{r.y} + i) * r.window_width + r.x;
    const std::uint32_t* src_row0 = src + std::size_t{s.i0} * r.frame_width;
    const std::uint32_t* src_row1 = src + std::size_t{s.i1} * r.frame_width;
    const int top = slot_of(s.i0);
    if (s.weight == 0 || s.i0 == s.i1) {
      // The top row alone (the formula gives it exactly when both rows are one).
      if (top >= 0) {
        kernels::lerp_rows(level, work.filtered[top].data(), work.filtered[top].data(), 0, out, n);
      } else {
        // Uses the slot not holding s.i1, so a filtered i1 survives for later rows.
        const int slot = tag[0] == s.i1 ? 1 : 0;
        const bool keep = needed_next(s.i0);
        kernels::filter_and_blend(level, src_row0, work.columns, nullptr, 0,
                                  work.filtered[slot].data(), keep, out);
        // An unkept row is tagged empty, since its buffer need not have been written.
        tag[slot] = keep ? std::int64_t{s.i0} : -1;
      }
      continue;
    }
    const int bottom = slot_of(s.i1);
    if (top < 0 && bottom < 0 && i + 1 < r.height) {
      // The next output row blends this one's bottom row over a new one (as a downscale by
      // less than 2 mostly does): three source rows into two output rows in one pass, when the
      // row after those needs at most the new one.
      const PresentSample& next = cache.row_samples[i + 1];
      // Example, 1080 rows down to 720: output row 0 reads source rows 0 and 1 at weight 64, row 1
      // reads 1 and 2 at 192, and row 2 starts at source row 3, so one pass writes rows 0 and 1
      // and keeps nothing.
      if (next.i0 == s.i1 && next.i1 > next.i0 && next.weight != 0 &&
          !needed_at(i + 2, s.i0) && !needed_at(i + 2, s.i1)) {
        const bool keep = needed_at(i + 2, next.i1);
        kernels::filter_three_and_blend_two(
            level, src_row0, src_row1, src + std::size_t{next.i1} * r.frame_width, work.columns,
            s.weight, next.weight, work.filtered[0].data(), work.filtered[1].data(), keep, out,
            out + r.window_width);
        // filtered[0] was scratch for the middle row; filtered[1] holds next.i1 only when row i +
        // 2 reads it. Output row i + 1 is already written, so it is skipped.
        tag[0] = -1;
        tag[1] = keep ? std::int64_t{next.i1} : -1;
        ++i;
        continue;
      }
    }
    if (top < 0 && bottom < 0) {
      // Neither row is filtered yet: both in one pass with the blend.
      const bool keep_top = needed_next(s.i0), keep_bottom = needed_next(s.i1);
      kernels::filter_two_and_blend(level, src_row0, src_row1, work.columns, s.weight,
                                    work.filtered[0].data(), keep_top, work.filtered[1].data(),
                                    keep_bottom, out);
      tag[0] = keep_top ? std::int64_t{s.i0} : -1;
      tag[1] = keep_bottom ? std::int64_t{s.i1} : -1;
      continue;
    }
    // At least one row is filtered here. A missing top goes into the slot the bottom does not
    // occupy, and a missing bottom into the slot the top does not, so neither overwrites the
    // other.
    int t = top;
    if (t < 0) {
      t = 1 - bottom;
      kernels::lerp_columns(level, src_row0, work.columns, work.filtered[t].data());
      tag[t] = s.i0;
    }
    if (bottom >= 0) {
      kernels::lerp_rows(level, work.filtered[t].data(), work.filtered[bottom].data(), s.weight, out, n);
    } else {
      const int slot = 1 - t;
      const bool keep = needed_next(s.i1);
      kernels::filter_and_blend(level, src_row1, work.columns, work.filtered[t].data(), s.weight,
                                work.filtered[slot].data(), keep, out);
      tag[slot] = keep ? std::int64_t{s.i1} : -1;
    }
  }
  // The kernels may write rows with non-temporal stores; the fence orders them before anything
  // stored after this returns.
  kernels::store_fence();
}

// Reuses the previous output line when consecutive rows round to the same source row. For 540 rows
// up to 1080, rows 0 and 1 both round to source row 0, so row 1 is a copy.
void present_nearest(PresentCache& cache, const std::uint32_t* src, std::uint32_t* win,
                     const PresentRect& r) {
  const kernels::Level level = kernels::best_level();
  const std::size_t n = r.width;
  std::int64_t previous = -1;
  const std::uint32_t* previous_out = nullptr;
  for (std::size_t i = 0; i < r.height; ++i) {
    const PresentSample& s = cache.row_samples[i];
    const std::uint32_t row = s.weight < 128 ? s.i0 : s.i1;
    std::uint32_t* out = win + (std::size_t{r.y} + i) * r.window_width + r.x;
    if (row == previous) {
      std::memcpy(out, previous_out, n * sizeof(std::uint32_t));
    } else {
      kernels::gather(level, src + std::size_t{row} * r.frame_width, r.frame_width,
                      cache.work.nearest_col.data(),
                      out, n);
    }
    previous = row;
    previous_out = out;
  }
}

}  // namespace

// Maps output pixel centres onto the source: pos = (i + 0.5) * s / n - 0.5, clamped to 0..s-1,
// gives i0 = floor, i1 = i0 + 1 capped at s - 1, and the fraction in 256ths. Example, 720 from
// 1080: i = 0 gives 0.25, so {0, 1, 64}; i = 1 gives 1.75, so {1, 2, 192}. With s == 0 the samples
// stay default-constructed.
std::vector<PresentSample> build_samples(std::uint32_t n, std::uint32_t s) {
  std::vector<PresentSample> out(n);
  if (s == 0) return out;
  const double last = static_cast<double>(s - 1);
  for (std::uint32_t i = 0; i < n; ++i) {
    const double pos = (static_cast<double>(i) + 0.5) * static_cast<double>(s) /
                           static_cast<double>(n) - 0.5;
    const double c = std::clamp(pos, 0.0, last);
    const double f = std::floor(c);
    const auto i0 = static_cast<std::uint32_t>(f);
    const std::uint32_t i1 = std::min(i0 + 1, s - 1);
    // A fraction of at least 255.5/256 rounds to 256, meaning all of i1.
    const double w = std::round((c - f) * 256.0);
    out[i] = {i0, i1, static_cast<std::uint16_t>(std::min(256.0, w))};
  }
  return out;
}

// The smaller axis ratio fits the frame on both axes, and an odd leftover pixel goes to the right
// or below. Example: 640x480 in 1920x1080 scales by 2.25 to 1440x1080 at x = 240, y = 0.
PresentRect fit_frame(std::uint32_t frame_width, std::uint32_t frame_height,
                      std::uint32_t window_width, std::uint32_t window_height) {
  if (frame_width == 0 || frame_height == 0 || window_width == 0 || window_height == 0) return {};
  const double scale = std::min(static_cast<double>(window_width) / frame_width,
                                static_cast<double>(window_height) / frame_height);
  PresentRect r;
  r.valid = 1;
  r.width = scaled_size(frame_width, scale, window_width);
  r.height = scaled_size(frame_height, scale, window_height);
  r.x = (window_width - r.width) / 2;
  r.y = (window_height - r.height) / 2;
  r.window_width = window_width;
  r.window_height = window_height;
  r.frame_width = frame_width;
  r.frame_height = frame_height;
  return r;
}

PresentRect present_frame(PresentCache& cache, std::span<const std::uint32_t> source,
                          std::uint32_t source_width, std::uint32_t source_height,
                          std::span<std::uint32_t> window, std::uint32_t window_width,
                          std::uint32_t window_height, std::uint32_t fill, bool smooth) {
  // Zero sizes, or spans shorter than width times height, return a default rectangle and leave the
  // window untouched; the products are 64-bit so they cannot wrap.
  if (source_width == 0 || source_height == 0 || window_width == 0 || window_height == 0 ||
      source.size() < std::uint64_t{source_width} * source_height ||
      window.size() < std::uint64_t{window_width} * window_height) {
    return {};
  }
  // Equal sizes copy straight through. Clearing the samples makes the next scaled present fail
  // tables_match and rebuild.
  if (window_width == source_width && window_height == source_height) {
    std::memcpy(window.data(), source.data(),
                std::size_t{source_width} * source_height * sizeof(std::uint32_t));
    PresentRect r{1, 0, 0, source_width, source_height, source_width, source_height,
                  source_width, source_height};
    cache.frame_width = cache.window_width = source_width;
    cache.frame_height = cache.window_height = source_height;
    cache.rect = r;
    cache.column_samples.clear();
    cache.row_samples.clear();
    return r;
  }
  const PresentRect r = fit_frame(source_width, source_height, window_width, window_height);
  if (!tables_match(cache, r)) rebuild(cache, r);
  // Only the bars are filled: the frame's rectangle is overwritten completely anyway.
  fill_bars(window.data(), r, fill);
  if (smooth) {
    present_smooth(cache, source.data(), window.data(), r);
  } else {
    present_nearest(cache, source.data(), window.data(), r);
  }
  return r;
}

}  // namespace tamsel::render
