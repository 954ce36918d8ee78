// Helpers of the font and text tests: tiny TrueType fonts built in memory (and wrapped as
// WOFF, which the font parser reads but the shaper does not), the system font files, and
// fixture folders of links named like the Windows font files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/font_face.hpp"

namespace ossivane::text::testing {

// Fonts expected to be installed on the system; must_load throws a runtime_error naming the path
// when one of them cannot be loaded.
inline const std::filesystem::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::filesystem::path kDejaVuSansBold =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const std::filesystem::path kDejaVuSerifBold =
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
inline const std::filesystem::path kNotoCjkRegular =
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
inline const std::filesystem::path kNotoCjkBold =
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
inline const std::filesystem::path kFreeSans = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";
inline const std::filesystem::path kFreeSansBold =
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf";
inline const std::filesystem::path kFreeSerifBold =
    "/usr/share/fonts/truetype/freefont/FreeSerifBold.ttf";

// Face indices inside the Noto CJK collections.
inline constexpr std::uint32_t kNotoJp = 0, kNotoKr = 1, kNotoSc = 2, kNotoTc = 3;

// Asks load_font_face for exactly one face (the given index within a collection) and throws
// instead of returning an empty optional, so a test fails loudly on a missing font.
inline FontFace must_load(const std::filesystem::path& path, std::uint32_t index = 0) {
  const std::uint32_t indices[] = {index};
  std::optional<FontFace> face = load_font_face(path, indices);
  if (!face) throw std::runtime_error("cannot load " + path.string());
  return std::move(*face);
}

// Appends big-endian values, as the sfnt and WOFF formats store them. u16(0x1234) gives 0x12,
// 0x34; i16(-200) gives 0xFF, 0x38; u8 keeps only the low byte. tag always copies four chars, so
// its argument needs at least four.
class ByteWriter {
 public:
  std::vector<std::uint8_t> bytes;
  void u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
  void u16(std::uint32_t v) { u8(v >> 8); u8(v); }
  void i16(std::int32_t v) { u16(static_cast<std::uint32_t>(v) & 0xFFFF); }
  void u32(std::uint32_t v) { u16(v >> 16); u16(v); }
  void tag(const char* t) { for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(t[i])); }
  void append(const std::vector<std::uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
  // Zero-fills up to the next multiple of 4, e.g. 13 bytes become 16.
  void pad4() { while (bytes.size() % 4) u8(0); }
};

// on is written as bit 0 of the point flag, so false makes the point a quadratic control point off
// the curve.
struct TestPoint {
  std::int16_t x, y;
  bool on = true;
};
// A glyph is a list of contours; an empty list is a glyph without outline (a space).
using TestGlyph = std::vector<std::vector<TestPoint>>;

// map goes from character code to glyph id. format 0 and 4 get their own writers; any other value
// is written as format 12.
struct TestCmap {
  std::uint16_t platform = 3;
  std::uint16_t encoding = 1;
  std::uint16_t format = 4;  // 0, 4 or 12
  std::map<std::uint32_t, std::uint16_t> map;
};

// advances needs one entry per glyph: hmtx reads them with at(), which throws on a short vector.
// cmaps is left empty here and filled in by callers.
struct TestFont {
  std::uint16_t units_per_em = 1000;
  std::int16_t ascender = 800;
  std::int16_t descender = -200;
  std::vector<TestGlyph> glyphs;         // glyph 0 first
  std::vector<std::uint16_t> advances;   // one per glyph
  std::vector<TestCmap> cmaps;
};

// Glyph 1: a square 100..500 x 0..700; glyph 2: a bar 0..100 x 0..700; glyph 3: a space;
// glyph 4: a triangle with a curved side. Advances 600, 740, 500, 600. Every character
// map gets glyph 0 (.notdef, no outline) as its missing glyph.
inline TestFont basic_test_font() {
  TestFont font;
  // Five glyphs with .notdef at index 0, so the ids match the comment above. Glyph 4's middle
  // point is off-curve, which gives the curved side.
  font.glyphs = {
      {},
      {{{100, 0}, {100, 700}, {500, 700}, {500, 0}}},
      {{{0, 0}, {0, 700}, {100, 700}, {100, 0}}},
      {},
      {{{0, 0}, {250, 700, false}, {500, 0}}},
  };
  // Glyph 0 advances 500, like the space.
  font.advances = {500, 600, 740, 500, 600};
  return font;
}

// Builds a single cmap subtable in the chosen format. Codes missing from the map are left out of
// formats 4 and 12 and become 0 in format 0.
inline std::vector<std::uint8_t> cmap_subtable(const TestCmap& cmap) {
  ByteWriter w;
  if (cmap.format == 0) {
    // Format 0 header: format, length 262 (6 header bytes plus 256 one-byte ids), language 0.
    // Codes above 255 are dropped, and glyph ids above 255 are truncated to a byte.
    w.u16(0); w.u16(262); w.u16(0);
    for (std::uint32_t c = 0; c < 256; ++c) {
      auto it = cmap.map.find(c);
      w.u8(it == cmap.map.end() ? 0 : it->second);
    }
  } else if (cmap.format == 4) {
    // Every mapped code becomes a one-code segment (start = end = code), in ascending order
    // because std::map is sorted. The closing 0xFFFF segment is appended last. Codes must fit in
    // 16 bits.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> segs(cmap.map.begin(), cmap.map.end());
    segs.emplace_back(0xFFFF, 0);
    const std::uint32_t n = static_cast<std::uint32_t>(segs.size());
    std::uint32_t pow = 1, log = 0;
    // pow is the largest power of two not above n. With 5 mappings, n = 6, pow = 4 and log = 2, so
    // searchRange is 8 and rangeShift is 4.
    while (pow * 2 <= n) { pow *= 2; ++log; }
    // Length 16 + 8n: 14 header bytes, the 2-byte pad after endCode, and four arrays of n 16-bit
    // values.
    w.u16(4); w.u16(16 + 8 * n); w.u16(0);
    w.u16(2 * n); w.u16(2 * pow); w.u16(log); w.u16(2 * n - 2 * pow);
    for (auto& [c, g] : segs) w.u16(c);
    w.u16(0);
    for (auto& [c, g] : segs) w.u16(c);
    // idDelta is (glyph - code) mod 65536, so code + delta wraps to the glyph. For 'A' (65) mapped
    // to 1, delta is 0xFFC0. The final segment's delta 1 maps 0xFFFF to glyph 0.
    for (auto& [c, g] : segs) w.u16(c == 0xFFFF ? 1 : (g - c) & 0xFFFF);
    // idRangeOffset stays zero, so every lookup uses idDelta alone.
    for (std::uint32_t i = 0; i < n; ++i) w.u16(0);
  } else {
    // Format 12 header: format, reserved, length (16 bytes plus 12 per group), language 0, group
    // count. Each code is its own group mapping start = end = code to its glyph.
    w.u16(12); w.u16(0); w.u32(16 + 12 * static_cast<std::uint32_t>(cmap.map.size())); w.u32(0);
    w.u32(static_cast<std::uint32_t>(cmap.map.size()));
    for (auto& [c, g] : cmap.map) { w.u32(c); w.u32(c); w.u32(g); }
  }
  return w.bytes;
}

// The tables of the font, sorted by tag.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> font_tables(
    const TestFont& font) {
  // The glyph count is truncated to 16 bits, as numGlyphs and numberOfHMetrics are.
  const std::uint16_t n = static_cast<std::uint16_t>(font.glyphs.size());
  ByteWriter glyf, loca;
  // The font bounding box starts at zero rather than at the extremes, so it always contains the
  // origin.
  std::int16_t gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
  std::uint16_t max_points = 0, max_contours = 0;
  std::vector<std::int16_t> lsb;
  for (const TestGlyph& glyph : font.glyphs) {
    // loca uses 32-bit offsets, matching indexToLocFormat 1 in head. An empty glyph writes no glyf
    // bytes, so its entry equals the next one.
    loca.u32(static_cast<std::uint32_t>(glyf.bytes.size()));
    lsb.push_back(0);
    if (glyph.empty()) continue;
    std::int16_t x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
    std::uint16_t points = 0;
    for (auto& contour : glyph) {
      for (auto& p : contour) {
        x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
        ++points;
      }
    }
    // The left side bearing is set to the glyph's xMin; empty glyphs keep 0.
    lsb.back() = x0;
    gx0 = std::min(gx0, x0); gy0 = std::min(gy0, y0);
    gx1 = std::max(gx1, x1); gy1 = std::max(gy1, y1);
    max_points = std::max(max_points, points);
    max_contours = std::max<std::uint16_t>(max_contours, static_cast<std::uint16_t>(glyph.size()));
    glyf.i16(static_cast<std::int16_t>(glyph.size()));
    glyf.i16(x0); glyf.i16(y0); glyf.i16(x1); glyf.i16(y1);
    // endPtsOfContours is cumulative: contours of 4 and 3 points give 3 and 6.
    std::uint16_t end = 0;
    for (auto& contour : glyph) {
      end = static_cast<std::uint16_t>(end + contour.size());
      glyf.u16(end - 1u);
    }
    glyf.u16(0);  // no instructions
    // Only the on-curve bit is set. With the short-vector and repeat bits clear, every coordinate
    // below is a full 16-bit delta.
    for (auto& contour : glyph) for (auto& p : contour) glyf.u8(p.on ? 1 : 0);
    std::int16_t last = 0;
    // x values are deltas from the previous point across all contours, starting from 0. The
    // square's 100, 100, 500, 500 becomes 100, 0, 400, 0.
    for (auto& contour : glyph) for (auto& p : contour) { glyf.i16(p.x - last); last = p.x; }
    last = 0;
    for (auto& contour : glyph) for (auto& p : contour) { glyf.i16(p.y - last); last = p.y; }
    // Padding keeps every glyph offset in loca a multiple of 4.
    glyf.pad4();
  }
  // The closing entry gives loca n + 1 offsets, so the last glyph's length can be computed.
  loca.u32(static_cast<std::uint32_t>(glyf.bytes.size()));

  ByteWriter head;
  // Version 1.0, font revision 1.0, checksum adjustment left at 0, and the fixed magic value of
  // the head format.
  head.u32(0x00010000); head.u32(0x00010000); head.u32(0); head.u32(0x5F0F3CF5);
  head.u16(0); head.u16(font.units_per_em);
  // The created and modified timestamps (two 64-bit values) are zero.
  for (int i = 0; i < 4; ++i) head.u32(0);
  head.i16(gx0); head.i16(gy0); head.i16(gx1); head.i16(gy1);
  // macStyle 0, lowestRecPPEM 8, fontDirectionHint 2, indexToLocFormat 1 for the long loca written
  // above, and glyphDataFormat 0.
  head.u16(0); head.u16(8); head.i16(2); head.i16(1); head.i16(0);

  ByteWriter hhea;
  hhea.u32(0x00010000); hhea.i16(font.ascender); hhea.i16(font.descender); hhea.i16(0);
  std::uint16_t max_adv = 0;
  for (auto a : font.advances) max_adv = std::max(max_adv, a);
  // After advanceWidthMax come zero side-bearing minima, xMaxExtent taken from the font box, and
  // an upright caret (rise 1, run 0).
  hhea.u16(max_adv); hhea.i16(0); hhea.i16(0); hhea.i16(gx1); hhea.i16(1); hhea.i16(0);
  hhea.i16(0);
  for (int i = 0; i < 4; ++i) hhea.i16(0);
  // numberOfHMetrics equals the glyph count, so hmtx holds a full advance and bearing pair for
  // every glyph.
  hhea.i16(0); hhea.u16(n);

  ByteWriter hmtx;
  for (std::uint16_t i = 0; i < n; ++i) { hmtx.u16(font.advances.at(i)); hmtx.i16(lsb.at(i)); }

  ByteWriter maxp;
  // maxp version 1.0. The composite-glyph maxima are 0 because only simple glyphs are written;
  // maxZones is 2, and the remaining eight fields are 0.
  maxp.u32(0x00010000); maxp.u16(n); maxp.u16(max_points); maxp.u16(max_contours);
  maxp.u16(0); maxp.u16(0); maxp.u16(2);
  for (int i = 0; i < 8; ++i) maxp.u16(0);

  ByteWriter cmap;
  cmap.u16(0); cmap.u16(static_cast<std::uint16_t>(font.cmaps.size()));
  std::vector<std::vector<std::uint8_t>> subtables;
  // Subtable offsets are relative to the start of cmap: a 4-byte header, then 8 bytes per encoding
  // record. Records keep the order of font.cmaps.
  std::uint32_t offset = 4 + 8 * static_cast<std::uint32_t>(font.cmaps.size());
  for (const TestCmap& c : font.cmaps) {
    subtables.push_back(cmap_subtable(c));
    cmap.u16(c.platform); cmap.u16(c.encoding); cmap.u32(offset);
    offset += static_cast<std::uint32_t>(subtables.back().size());
  }
  for (auto& s : subtables) cmap.append(s);

  ByteWriter post;
  // post version 3.0 stores no glyph names. The seven zero words fill the rest of its 32-byte
  // header.
  post.u32(0x00030000);
  for (int i = 0; i < 7; ++i) post.u32(0);

  // The tables are listed in ascending tag order, which the sfnt table directory requires.
  return {{"cmap", cmap.bytes}, {"glyf", glyf.bytes}, {"head", head.bytes},
          {"hhea", hhea.bytes}, {"hmtx", hmtx.bytes}, {"loca", loca.bytes},
          {"maxp", maxp.bytes}, {"post", post.bytes}};
}

inline std::vector<std::uint8_t> build_truetype(const TestFont& font) {
  auto tables = font_tables(font);
  ByteWriter w;
  const std::uint16_t n = static_cast<std::uint16_t>(tables.size());
  std::uint16_t pow = 1, log = 0;
  while (pow * 2 <= n) { pow = static_cast<std::uint16_t>(pow * 2); ++log; }
  // sfnt header with TrueType version 1.0. For the 8 tables, pow is 8 and log is 3, giving
  // searchRange 128 and rangeShift 0.
  w.u32(0x00010000); w.u16(n); w.u16(16u * pow); w.u16(log); w.u16(16u * n - 16u * pow);
  std::uint32_t offset = 12 + 16 * n;
  for (auto& [tag, data] : tables) {
    // Each record holds the tag, a zero checksum, the offset and the unpadded length. Offsets
    // advance by the length rounded up to 4, matching pad4 below.
    w.tag(tag.c_str()); w.u32(0); w.u32(offset); w.u32(static_cast<std::uint32_t>(data.size()));
    offset += (static_cast<std::uint32_t>(data.size()) + 3) & ~3u;
  }
  for (auto& [tag, data] : tables) { w.append(data); w.pad4(); }
  return w.bytes;
}

// The same tables stored uncompressed in a WOFF wrapper.
inline std::vector<std::uint8_t> build_woff(const TestFont& font) {
  auto tables = font_tables(font);
  const std::uint32_t n = static_cast<std::uint32_t>(tables.size());
  // totalSfntSize is the size of the equivalent plain font: header, directory and padded tables.
  std::uint32_t sfnt_size = 12 + 16 * n;
  for (auto& [tag, data] : tables) sfnt_size += (static_cast<std::uint32_t>(data.size()) + 3) & ~3u;
  // The WOFF header is 44 bytes and each directory entry is 20, so table data starts right after
  // them.
  std::uint32_t offset = 44 + 20 * n;
  std::uint32_t total = offset;
  for (auto& [tag, data] : tables) total += (static_cast<std::uint32_t>(data.size()) + 3) & ~3u;
  ByteWriter w;
  w.tag("wOFF"); w.u32(0x00010000); w.u32(total); w.u16(n); w.u16(0); w.u32(sfnt_size);
  // WOFF version 1.0, with no metadata or private block.
  w.u16(1); w.u16(0); w.u32(0); w.u32(0); w.u32(0); w.u32(0); w.u32(0);
  for (auto& [tag, data] : tables) {
    const std::uint32_t len = static_cast<std::uint32_t>(data.size());
    // The compressed length equals the original length, which marks each table as stored
    // uncompressed.
    w.tag(tag.c_str()); w.u32(offset); w.u32(len); w.u32(len); w.u32(0);
    offset += (len + 3) & ~3u;
  }
  for (auto& [tag, data] : tables) { w.append(data); w.pad4(); }
  return w.bytes;
}

// A fresh folder under the test temp folder, removed at the end.
class TempFolder {
 public:
  // The process id in the name keeps parallel test processes apart. A folder left behind by an
  // earlier run is removed first.
  explicit TempFolder(const std::string& name) {
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("ossivane-fonts-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Parent folders are created so names can contain subfolders. create_symlink throws if the name
  // already exists.
  void link(const std::string& name, const std::filesystem::path& target) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::filesystem::create_symlink(target, path_ / name);
  }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

// A face loaded from a font built in memory (written to a temp file, read through the cache).
inline FontFace test_face(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  // The counter gives each call its own folder, so repeated calls with one name do not clash. The
  // folder and file are removed when this function returns, after must_load has run.
  static int counter = 0;
  TempFolder folder(name + std::to_string(counter++));
  folder.write("font.bin", bytes);
  return must_load(folder / "font.bin");
}

}  // namespace ossivane::text::testing
