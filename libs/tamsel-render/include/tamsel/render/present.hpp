// Software letterboxing: scales a frame uniformly to fit a window's pixel buffer, centres it
// and fills the rest with a background colour. The per-column and per-row sampling decisions
// are kept in a cache and rebuilt only when a size changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tamsel::render {

// Where a presented frame landed. When valid is 0 the other fields carry no meaning.
struct PresentRect {
  std::uint32_t valid = 0;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t window_width = 0;
  std::uint32_t window_height = 0;
  std::uint32_t frame_width = 0;
  std::uint32_t frame_height = 0;

  bool operator==(const PresentRect&) const = default;
};

// One output column (or row): the two neighbouring source indices and the weight of i1 in
// 256ths.
struct PresentSample {
  std::uint32_t i0 = 0;
  std::uint32_t i1 = 0;
  std::uint16_t weight = 0;

  bool operator==(const PresentSample&) const = default;
};

namespace detail {

// The column table of a scaled row, laid out for the pixel loops.
struct ColumnTables {
  std::vector<std::uint32_t> i0, i1;  // source columns, per output column
  std::vector<std::uint16_t> w4;      // weight of i1, four times per column
  std::vector<std::uint32_t> w128;    // 128 x the weight of i1 in both 16-bit halves

  // A block of 8 output columns j..j+7 in which each pair of neighbouring columns reads
  // within 4 neighbouring source pixels: 16-byte loads and byte picks replace the per-column
  // reads. Narrow blocks load each pair's window on its own; vector 0 holds the pairs at j
  // and j + 4, vector 1 those at j + 2 and j + 6. Wide blocks, where the windows of the pairs
  // at j and j + 2 (and at j + 4 and j + 6) lie side by side, load each vector at once.
  struct alignas(32) PairBlock {
    std::uint8_t shuffle[2][32];  // per vector, the bytes picked from its loads
    std::uint8_t weight[2][32];   // per vector: byte weights (even kinds) or 16-bit 128 x weight
    std::uint32_t base[4];        // first source column of each 16-byte half: vector 0 low,
                                  // high, vector 1 low, high
  };
  // How a block is filtered: column by column (loose), or by pairs, narrow or wide, with
  // 16-bit weights or with halved weights in a byte multiply-add (every weight even).
  enum class Kind : std::uint8_t { kLoose, kPairs, kEvenPairs, kWidePairs, kWideEvenPairs };
  // Consecutive blocks of one kind. In a uniform run every block has the first one's picks
  // and weights, and its loads `step` source columns past the previous block's.
  struct Run {
    std::uint32_t first = 0, count = 0, step = 0;
    Kind kind = Kind::kLoose;
    bool uniform = false;
  };
  std::vector<PairBlock> pair_blocks;  // one per whole block of 8 columns
  std::vector<Run> runs;               // covering the whole blocks in order
  std::size_t source_width = 0;

  void build(const std::uint32_t* col0, const std::uint32_t* col1, const std::uint16_t* weight,
             std::size_t n, std::size_t source_width);
  std::size_t size() const { return i0.size(); }
};

}  // namespace detail

struct PresentCache {
  std::vector<PresentSample> column_samples;  // one per column of the scaled frame
  std::vector<PresentSample> row_samples;     // one per row of the scaled frame
  std::uint32_t frame_width = 0;
  std::uint32_t frame_height = 0;
  std::uint32_t window_width = 0;
  std::uint32_t window_height = 0;
  PresentRect rect;  // the rectangle the tables were built for
  std::uint64_t builds = 0;  // how many times the tables were built

  // Working copies of the column table laid out for the pixel loops, and two rows of
  // horizontally filtered source pixels; rebuilt with the tables.
  struct Work {
    detail::ColumnTables columns;
    std::vector<std::uint32_t> nearest_col;
    std::vector<std::uint32_t> filtered[2];
  } work;
};

// Scales the source frame (0xAARRGGBB pixels, source_width x source_height) into the window
// buffer (window_width x window_height): bilinear when smooth, nearest otherwise, centred,
// with the fill colour around it. An equal-size present is a plain copy. Sizes of 0 or buffers
// shorter than their sizes give an invalid rectangle and leave the buffer and cache untouched.
PresentRect present_frame(PresentCache& cache, std::span<const std::uint32_t> source,
                          std::uint32_t source_width, std::uint32_t source_height,
                          std::span<std::uint32_t> window, std::uint32_t window_width,
                          std::uint32_t window_height, std::uint32_t fill, bool smooth);

// The scaled size and position of a frame in a window, as present_frame places it.
PresentRect fit_frame(std::uint32_t frame_width, std::uint32_t frame_height,
                      std::uint32_t window_width, std::uint32_t window_height);

// The sample table of one axis: n output pixels over s source pixels.
std::vector<PresentSample> build_samples(std::uint32_t n, std::uint32_t s);

}  // namespace tamsel::render
