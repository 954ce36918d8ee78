// Pixel loops of the presenter: a plain version and, on x86-64, SSE2 and AVX2 versions that
// give exactly the same pixels. The presenter picks the best level once; tests run every
// level against the plain one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tamsel/render/cpu_level.hpp"
#include "tamsel/render/present.hpp"

namespace tamsel::render::kernels {

using tamsel::render::best_level;
using tamsel::render::Level;
using tamsel::render::level_supported;

using ColumnTables = detail::ColumnTables;

// out[j], per channel: (src[i1[j]] * w + src[i0[j]] * (256 - w) + 128) >> 8 with w the
// column's weight. src holds the source_width pixels the tables were built for.
void lerp_columns(Level level, const std::uint32_t* src, const ColumnTables& t,
                  std::uint32_t* out);

// out[j], per channel: (top * (256 - wy) + bottom * wy + 128) >> 8, alpha 0xFF. Long rows
// may be written with streaming stores: call store_fence after the last row.
void lerp_rows(Level level, const std::uint32_t* top, const std::uint32_t* bottom,
               std::uint32_t wy, std::uint32_t* out, std::size_t n);

// lerp_columns into filtered, then lerp_rows of top over it into out; a null top means
// out is the filtered row itself (alpha 0xFF). Without keep, filtered is scratch and its
// contents are unspecified afterwards. Streaming stores as lerp_rows.
void filter_and_blend(Level level, const std::uint32_t* src, const ColumnTables& t,
                      const std::uint32_t* top, std::uint32_t wy, std::uint32_t* filtered,
                      bool keep, std::uint32_t* out);

// lerp_columns of src0 into top and of src1 into bottom, then lerp_rows of the two into out.
// A filtered row not kept is scratch, its contents unspecified afterwards.
void filter_two_and_blend(Level level, const std::uint32_t* src0, const std::uint32_t* src1,
                          const ColumnTables& t, std::uint32_t wy, std::uint32_t* top,
                          bool keep_top, std::uint32_t* bottom, bool keep_bottom,
                          std::uint32_t* out);

// Three source rows into two output rows: out0 blends src0 over src1 by wy0, out1 src1 over
// src2 by wy1. last receives src2's filtered row when keep_last; scratch and, without
// keep_last, last are scratch, their contents unspecified afterwards.
void filter_three_and_blend_two(Level level, const std::uint32_t* src0,
                                const std::uint32_t* src1, const std::uint32_t* src2,
                                const ColumnTables& t, std::uint32_t wy0, std::uint32_t wy1,
                                std::uint32_t* scratch, std::uint32_t* last, bool keep_last,
                                std::uint32_t* out0, std::uint32_t* out1);

// Orders the streaming stores of lerp_rows before anything that follows.
void store_fence();

// Whether every column index of a row this wide fits the signed 32-bit indices of the
// vector gathers; wider rows are read column by column.
bool gather_indices_fit(std::size_t source_width);

// out[j] = src[index[j]], every index below source_width.
void gather(Level level, const std::uint32_t* src, std::size_t source_width,
            const std::uint32_t* index, std::uint32_t* out, std::size_t n);

}  // namespace tamsel::render::kernels
