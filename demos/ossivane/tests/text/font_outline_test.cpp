/*
 * Checks the font parser's contract through small fonts built byte by byte and through real font
 * files. parse_face turns shared bytes and a face index into a parsed face or nothing. Its
 * subtables() keep only the Unicode character maps, in file order, and glyph_index asks them in
 * that order. outline_glyph feeds a glyph's contours through an OutlineCollector and returns the
 * curves with a box, or nothing for empty or flat glyphs. A TrueType font and a hand-assembled CFF
 * font must give the same square glyph with the same box.
 */
#include <gtest/gtest.h>

#include <functional>

#include "font_test_support.hpp"
#include "text/glyph_outline.hpp"
#include "text/parsed_face.hpp"

namespace ossivane::text {
namespace {

using namespace testing;

// parse_face takes its bytes as a shared, immutable buffer; this wraps a plain vector into one.
SharedFontBytes shared(std::vector<std::uint8_t> bytes) {
  return std::make_shared<const FontBytes>(std::move(bytes));
}

TEST(ParseFace, RejectsWhatIsNoFaceAtThatIndex) {
  const auto font = shared(build_truetype(basic_test_font()));
  EXPECT_TRUE(parse_face(font, 0));
  EXPECT_FALSE(parse_face(font, 1));
  // A face index far past the single face of this font.
  EXPECT_FALSE(parse_face(font, 0x10000));
  EXPECT_FALSE(parse_face(shared({}), 0));
  EXPECT_FALSE(parse_face(nullptr, 0));
  // A cut file is rejected, not read past its end.
  std::vector<std::uint8_t> cut = *font;
  // Keeps the 12-byte header and only 28 bytes of the table directory, whose entries take 16 bytes
  // each: one whole entry and part of the next.
  cut.resize(40);
  EXPECT_FALSE(parse_face(shared(cut), 0));
}

// kept holds the subtables the parser should keep, in order; in lookups, a glyph of 0 means the
// character is unmapped.
struct CmapCase {
  const char* name;
  std::vector<TestCmap> cmaps;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> kept;  // platform, encoding
  std::vector<std::pair<char32_t, std::uint16_t>> lookups;
};

TEST(CharacterMaps, KeepOnlyUnicodeSubtablesAndAskThemInOrder) {
  // Each map is written as platform, encoding, format, pairs. Cases drop 3/10 in format 4, the
  // symbol 3/0 and the Macintosh 1/0. In the third case, 'A' gets glyph 1 from the first kept map
  // even though the second maps it to 2.
  const CmapCase cases[] = {
      {"bmp before full repertoire of format 4",
       {{3, 1, 4, {{'A', 1}}}, {3, 10, 4, {{'B', 2}}}},
       {{3, 1}},
       {{'A', 1}, {'B', 0}}},
      {"symbol only", {{3, 0, 4, {{'A', 1}, {0xF041, 1}}}}, {}, {{'A', 0}, {0xF041, 0}}},
      {"second subtable maps what the first does not",
       {{0, 3, 4, {{'A', 1}}}, {3, 1, 4, {{'A', 2}, {'B', 2}}}},
       {{0, 3}, {3, 1}},
       {{'A', 1}, {'B', 2}, {'C', 0}}},
      {"macintosh left out", {{1, 0, 0, {{'A', 1}}}, {3, 1, 4, {{'B', 2}}}}, {{3, 1}},
       {{'A', 0}, {'B', 2}}},
      {"full repertoire of format 12",
       {{3, 1, 4, {{'A', 1}}}, {3, 10, 12, {{'A', 4}, {0x1F600, 2}}}},
       {{3, 1}, {3, 10}},
       {{'A', 1}, {0x1F600, 2}, {0x1F601, 0}}},
      {"unicode platform of format 12", {{0, 4, 12, {{0x10400, 4}}}}, {{0, 4}}, {{0x10400, 4}}},
      {"no character map", {}, {}, {{'A', 0}}},
  };
  for (const CmapCase& c : cases) {
    TestFont font = basic_test_font();
    font.cmaps = c.cmaps;
    auto parsed = parse_face(shared(build_truetype(font)), 0);
    ASSERT_TRUE(parsed) << c.name;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> kept;
    // Records the platform and encoding pairs in the order the parser keeps them.
    for (const CmapSubtable& t : parsed->subtables()) kept.emplace_back(t.platform_id, t.encoding_id);
    EXPECT_EQ(kept, c.kept) << c.name;
    for (auto [ch, glyph] : c.lookups) {
      EXPECT_EQ(glyph_index(parsed->subtables(), ch), glyph) << c.name << " U+" << std::hex
                                                             << static_cast<std::uint32_t>(ch);
    }
  }
}

TEST(CharacterMaps, RealFacesMapTheirScripts) {
  const struct {
    std::filesystem::path path;
    std::uint32_t index;
    char32_t c;
  } cases[] = {{kDejaVuSans, 0, U'Ж'}, {kNotoCjkRegular, kNotoSc, U'汉'},
               {kNotoCjkRegular, kNotoKr, U'한'}, {kFreeSans, 0, U'क'}};
  for (const auto& c : cases) {
    FontFace face = must_load(c.path, c.index);
    EXPECT_NE(glyph_index(face.parsed->subtables(), c.c), 0) << c.path;
    // 0x10FFFF, the last code point, is mapped by none of these faces, so it gets glyph 0.
    EXPECT_EQ(glyph_index(face.parsed->subtables(), 0x10FFFF), 0) << c.path;
  }
}

// The basic font's character maps over a CFF table instead of glyf: glyph 1 is the square,
// named "A" in the charset, which lets the parser build a Unicode map of its own from names.
std::vector<std::uint8_t> build_cff_font(const std::vector<TestCmap>& cmaps) {
  // A charstring operand as byte 28 followed by a 16-bit value.
  auto num = [](ByteWriter& w, std::int32_t v) { w.u8(28); w.i16(v); };
  ByteWriter notdef, square;
  notdef.u8(14);  // endchar
  // The square: a move to (100, 0), then lines by +400 across, +700 up and −400 back. endchar
  // closes it at (100, 0), so the box is x 100 to 500 and y 0 to 700.
  num(square, 100); num(square, 0); square.u8(21);   // rmoveto
  num(square, 400); num(square, 0); square.u8(5);    // rlineto
  num(square, 0); num(square, 700); square.u8(5);
  num(square, -400); num(square, 0); square.u8(5);
  square.u8(14);
  // A DICT operand as byte 29 followed by a 32-bit value, which keeps every entry of the top DICT
  // at 5 bytes.
  auto dict_int = [](ByteWriter& w, std::uint32_t v) { w.u8(29); w.u32(v); };
  // header 4, name index 9, top dict index 5 + 23, two empty indices, charset 3.
  const std::uint32_t charset = 4 + 9 + 28 + 2 + 2;
  const std::uint32_t charstrings = charset + 3;
  // The CharStrings index has a count of 2, an offset size of 1 and three 1-byte offsets, then
  // both charstrings.
  const std::uint32_t strings_size =
      2 + 1 + 3 + static_cast<std::uint32_t>(notdef.bytes.size() + square.bytes.size());
  // The Private DICT follows the charstrings; its 2-byte size is the first operand of operator 18
  // below.
  const std::uint32_t private_dict = charstrings + strings_size;
  ByteWriter cff;
  // Header: version 1.0, header size 4, offset size 1.
  cff.u8(1); cff.u8(0); cff.u8(4); cff.u8(1);
  cff.u16(1); cff.u8(1); cff.u8(1); cff.u8(5); cff.tag("Test");
  cff.u16(1); cff.u8(1); cff.u8(1); cff.u8(24);
  // Operators 15, 17 and 18 give the offsets of charset, CharStrings and Private.
  dict_int(cff, charset); cff.u8(15);
  dict_int(cff, charstrings); cff.u8(17);
  dict_int(cff, 2); dict_int(cff, private_dict); cff.u8(18);
  cff.u16(0);  // strings
  cff.u16(0);  // global subroutines
  cff.u8(0); cff.u16(34);  // charset format 0: glyph 1 is "A"
  // Offsets start at 1, so the second and third offsets end .notdef and the square.
  cff.u16(2); cff.u8(1); cff.u8(1);
  cff.u8(static_cast<std::uint32_t>(1 + notdef.bytes.size()));
  cff.u8(static_cast<std::uint32_t>(1 + notdef.bytes.size() + square.bytes.size()));
  cff.append(notdef.bytes);
  cff.append(square.bytes);
  // 139 encodes the number 0, and 20 is the defaultWidthX operator; these are the 2 bytes of the
  // Private DICT.
  cff.u8(139); cff.u8(20);  // defaultWidthX 0

  TestFont font = basic_test_font();
  // The CFF table holds only two glyphs, so the other tables are cut to match.
  font.glyphs.resize(2);
  font.advances.resize(2);
  font.cmaps = cmaps;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> tables;
  for (auto& [tag, data] : font_tables(font)) {
    if (tag == "glyf" || tag == "loca") continue;
    // maxp version 0.5 is the 6-byte form that carries only numGlyphs, here 2.
    if (tag == "maxp") {
      ByteWriter maxp;
      maxp.u32(0x00005000); maxp.u16(2);
      data = maxp.bytes;
    }
    tables.emplace_back(tag, data);
  }
  tables.insert(tables.begin(), {"CFF ", cff.bytes});
  ByteWriter w;
  const std::uint16_t n = static_cast<std::uint16_t>(tables.size());
  // searchRange 64 and entrySelector 2 take 4 as the largest power of two not above n, which holds
  // for 4 to 7 tables; rangeShift is 16n − 64.
  w.tag("OTTO"); w.u16(n); w.u16(16 * 4); w.u16(2); w.u16(16u * n - 64);
  std::uint32_t offset = 12 + 16 * n;
  for (auto& [tag, data] : tables) {
    // Checksums are written as 0.
    w.tag(tag.c_str()); w.u32(0); w.u32(offset); w.u32(static_cast<std::uint32_t>(data.size()));
    // Each table starts on a 4-byte boundary: a 53-byte table moves the next offset by 56,
    // matching pad4 below.
    offset += (static_cast<std::uint32_t>(data.size()) + 3) & ~3u;
  }
  for (auto& [tag, data] : tables) { w.append(data); w.pad4(); }
  return w.bytes;
}

// Only the subtables written in the font count: a map the parser builds from glyph names is
// none of them.
TEST(CharacterMaps, CffFacesKeepOnlyTheSubtablesOfTheirTable) {
  // 'A' stays unmapped in every case even though the charset names glyph 1 "A".
  const CmapCase cases[] = {
      {"unicode bmp", {{3, 1, 4, {{'B', 1}}}}, {{3, 1}}, {{'B', 1}, {'A', 0}}},
      {"symbol only", {{3, 0, 4, {{'A', 1}, {0xF041, 1}}}}, {}, {{'A', 0}, {0xF041, 0}}},
      {"full repertoire only", {{3, 10, 12, {{'B', 1}}}}, {{3, 10}}, {{'B', 1}, {'A', 0}}},
      {"macintosh only", {{1, 0, 0, {{'A', 1}}}}, {}, {{'A', 0}}},
  };
  for (const CmapCase& c : cases) {
    auto parsed = parse_face(shared(build_cff_font(c.cmaps)), 0);
    ASSERT_TRUE(parsed) << c.name;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> kept;
    for (const CmapSubtable& t : parsed->subtables()) kept.emplace_back(t.platform_id, t.encoding_id);
    EXPECT_EQ(kept, c.kept) << c.name;
    for (auto [ch, glyph] : c.lookups) {
      EXPECT_EQ(glyph_index(parsed->subtables(), ch), glyph) << c.name << " U+" << std::hex
                                                             << static_cast<std::uint32_t>(ch);
    }
    auto square = outline_glyph(*parsed, 1);
    ASSERT_TRUE(square) << c.name;
    // The CFF square has the same box as the TrueType one.
    EXPECT_EQ(square->bounds, (std::array<float, 4>{100, 700, 500, 0})) << c.name;
  }
}

using Calls = std::function<void(OutlineCollector&)>;

// A close adds a line back to the contour's start even when that line has zero length. A second
// close, or a close with no open contour, adds nothing. move_to starts a new contour without
// closing the old one, and a line before any move starts at (0, 0).
TEST(OutlineCollector, BuildsCurvesAndClosesOnlyOnClose) {
  using P = OutlinePoint;
  const struct {
    const char* name;
    Calls calls;
    std::vector<OutlineCurve> curves;
  } cases[] = {
      {"closed triangle",
       [](OutlineCollector& c) { c.move_to(0, 0); c.line_to(4, 0); c.line_to(4, 3); c.close(); },
       {OutlineLine{P{0, 0}, P{4, 0}}, OutlineLine{P{4, 0}, P{4, 3}},
        OutlineLine{P{4, 3}, P{0, 0}}}},
      {"close at the start still adds a line",
       [](OutlineCollector& c) { c.move_to(1, 1); c.line_to(2, 2); c.line_to(1, 1); c.close(); },
       {OutlineLine{P{1, 1}, P{2, 2}}, OutlineLine{P{2, 2}, P{1, 1}},
        OutlineLine{P{1, 1}, P{1, 1}}}},
      {"curves start at the last point",
       [](OutlineCollector& c) {
         c.move_to(0, 0); c.quad_to(1, 2, 3, 0); c.curve_to(4, 1, 5, 1, 6, 0); c.close();
         c.close();
       },
       {OutlineQuad{P{0, 0}, P{1, 2}, P{3, 0}},
        OutlineCubic{P{3, 0}, P{4, 1}, P{5, 1}, P{6, 0}}, OutlineLine{P{6, 0}, P{0, 0}}}},
      {"two moves in a row leave the first contour open",
       [](OutlineCollector& c) {
         c.move_to(0, 0); c.line_to(1, 0); c.move_to(5, 5); c.line_to(6, 5); c.close();
       },
       {OutlineLine{P{0, 0}, P{1, 0}}, OutlineLine{P{5, 5}, P{6, 5}},
        OutlineLine{P{6, 5}, P{5, 5}}}},
      {"close without a contour does nothing", [](OutlineCollector& c) { c.close(); }, {}},
      {"line before any move starts at the origin",
       [](OutlineCollector& c) { c.line_to(2, 3); },
       {OutlineLine{P{0, 0}, P{2, 3}}}},
  };
  // Each case gets a fresh collector, so no contour carries over between cases.
  for (const auto& c : cases) {
    OutlineCollector collector;
    c.calls(collector);
    EXPECT_EQ(collector.curves, c.curves) << c.name;
  }
}

// Each curve starts where the one before it ended, and each contour ends at its start.
void expect_closed_contours(const std::vector<OutlineCurve>& curves) {
  // Every curve kind has a start and an end, so one generic visitor reads them all.
  auto start_of = [](const OutlineCurve& c) {
    return std::visit([](const auto& k) { return k.start; }, c);
  };
  auto end_of = [](const OutlineCurve& c) {
    return std::visit([](const auto& k) { return k.end; }, c);
  };
  ASSERT_FALSE(curves.empty());
  OutlinePoint contour_start = start_of(curves.front());
  // Running i up to size() lets the last contour be checked after its final curve.
  for (std::size_t i = 1; i <= curves.size(); ++i) {
    const OutlinePoint end = end_of(curves[i - 1]);
    // A curve that does not start where the previous one ended begins a new contour, so the
    // previous one must have ended at its own start.
    if (i == curves.size() || start_of(curves[i]) != end) {
      EXPECT_EQ(end, contour_start) << "contour ending at curve " << i - 1;
      if (i < curves.size()) contour_start = start_of(curves[i]);
    }
  }
}

TEST(OutlineGlyph, BuiltGlyphsKeepTheirBoxAndContours) {
  TestFont font = basic_test_font();
  font.cmaps = {{3, 1, 4, {{'A', 1}}}};
  auto parsed = parse_face(shared(build_truetype(font)), 0);
  ASSERT_TRUE(parsed);

  // Bounds read left, top, right, bottom: the square from (100, 0) to (500, 700) gives {100, 700,
  // 500, 0}.
  auto square = outline_glyph(*parsed, 1);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->bounds, (std::array<float, 4>{100, 700, 500, 0}));
  // Four sides and the zero-length line of the closing call.
  ASSERT_EQ(square->curves.size(), 5u);
  // The last line_to already reached (100, 0), so the closing line runs from (100, 0) to itself.
  EXPECT_EQ(square->curves.back(), (OutlineCurve{OutlineLine{{100, 0}, {100, 0}}}));
  expect_closed_contours(square->curves);

  auto curved = outline_glyph(*parsed, 4);
  ASSERT_TRUE(curved);
  EXPECT_EQ(curved->bounds, (std::array<float, 4>{0, 700, 500, 0}));
  EXPECT_TRUE(std::holds_alternative<OutlineQuad>(curved->curves.at(0)));
  expect_closed_contours(curved->curves);

  // No contours (.notdef here, and the space), a glyph id beyond the face: no outline.
  EXPECT_FALSE(outline_glyph(*parsed, 0));
  // Glyph 3 is the space. The face has glyphs 0 to 4, so 5 is the first id past its end.
  EXPECT_FALSE(outline_glyph(*parsed, 3));
  EXPECT_FALSE(outline_glyph(*parsed, 5));
  EXPECT_FALSE(outline_glyph(*parsed, 0xFFFF));
}

TEST(OutlineGlyph, FlatBoxesGiveNoOutline) {
  TestFont font = basic_test_font();
  // A horizontal hairline and a vertical one: boxes of zero height or width.
  font.glyphs = {{}, {{{0, 100}, {500, 100}, {250, 100}}}, {{{50, 0}, {50, 700}, {50, 300}}}};
  font.advances = {500, 500, 500};
  auto parsed = parse_face(shared(build_truetype(font)), 0);
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(outline_glyph(*parsed, 1));
  EXPECT_FALSE(outline_glyph(*parsed, 2));
}

TEST(OutlineGlyph, RealGlyphsOfTrueTypeAndCffFaces) {
  FontFace dejavu = must_load(kDejaVuSans);
  const std::uint16_t o = glyph_index(dejavu.parsed->subtables(), U'o');
  auto ring = outline_glyph(*dejavu.parsed, o);
  ASSERT_TRUE(ring);
  expect_closed_contours(ring->curves);
  // Left is below right and top above bottom, so the box is not flat.
  EXPECT_LT(ring->bounds[0], ring->bounds[2]);
  EXPECT_GT(ring->bounds[1], ring->bounds[3]);
  EXPECT_FALSE(outline_glyph(*dejavu.parsed, glyph_index(dejavu.parsed->subtables(), U' ')));

  FontFace noto = must_load(kNotoCjkRegular, kNotoJp);
  auto kanji = outline_glyph(*noto.parsed, glyph_index(noto.parsed->subtables(), U'語'));
  ASSERT_TRUE(kanji);
  expect_closed_contours(kanji->curves);
  bool cubic = false;
  // The Noto collection's outlines come from its CFF table, so at least one curve must be cubic.
  for (const auto& c : kanji->curves) cubic |= std::holds_alternative<OutlineCubic>(c);
  EXPECT_TRUE(cubic) << "CFF outlines are cubic";
}

}  // namespace
}  // namespace ossivane::text
