/*
 * Tests the picture store and its helpers. Names are normalised for lookup, while cache keys keep
 * the name as written plus the variant. The store decodes PNG and JPEG by their content, trims to
 * visible alpha, and caches both hits and misses. Pointers it returns stay valid while the store
 * grows. Helpers build PNGs in memory with libspng, forge header sizes, and serve files from a map
 * that counts lookups. Later tests check the embedded picture table and the round trip from
 * encode_png.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "images/image_store.hpp"
#include "images/png_encode.hpp"
#include "images/picture_table.hpp"

namespace ossivane::images {
namespace {

// Encodes straight RGBA8 pixels as a PNG in memory.
std::vector<unsigned char> png_of(const DecodedImage& img) {
  // The deleter frees the context on every exit, including after a failed EXPECT.
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
  // Keeps the encoded output in spng's own buffer, which spng_get_png_buffer hands over later.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = std::uint32_t(img.width);
  ihdr.height = std::uint32_t(img.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx.get(), &ihdr);
  // The input must hold exactly width*height*4 bytes for 8-bit RGBA.
  EXPECT_EQ(spng_encode_image(ctx.get(), img.rgba.data(), img.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
  std::size_t len = 0;
  int err = 0;
  // The caller owns the returned buffer, so it is copied into the vector and freed.
  void* buf = spng_get_png_buffer(ctx.get(), &len, &err);
  std::vector<unsigned char> out(static_cast<unsigned char*>(buf), static_cast<unsigned char*>(buf) + len);
  free(buf);
  return out;
}

// Rewrites the IHDR size of a PNG, with a valid checksum, so only the size is wrong.
std::vector<unsigned char> with_size(std::vector<unsigned char> png, std::uint32_t w, std::uint32_t h) {
  // Writes v big-endian, as PNG stores integers. For example, 16384 becomes the bytes 00 00 40 00.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
  };
  // Offsets 16 and 20 are the IHDR width and height. They follow the 8-byte signature, the 4-byte
  // chunk length and the 4-byte chunk type.
  put32(16, w);
  put32(20, h);
  std::uint32_t crc = 0xFFFFFFFFu;
  // The CRC covers the chunk type and the 13 IHDR data bytes, bytes 12 to 28. This is the bitwise
  // reflected CRC-32. `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so
  // the polynomial is XORed in without a branch.
  for (std::size_t i = 12; i < 12 + 4 + 13; ++i) {
    crc ^= png[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  // The final complement is stored right after the data, at byte 29.
  put32(29, ~crc);
  return png;
}

DecodedImage blank(std::uint64_t w, std::uint64_t h, std::uint8_t alpha) {
  // Pixels are in row-major order, so pixel (x, y) starts at (y*w+x)*4. The colour bytes vary with
  // the pixel index modulo 256, so a crop taken from the wrong place shows up as different bytes.
  DecodedImage img{std::vector<std::uint8_t>(w * h * 4, 0), w, h};
  for (std::uint64_t i = 0; i < w * h; ++i) {
    img.rgba[i * 4 + 0] = std::uint8_t(i * 7);
    img.rgba[i * 4 + 1] = std::uint8_t(i * 13);
    img.rgba[i * 4 + 2] = std::uint8_t(i * 29);
    img.rgba[i * 4 + 3] = alpha;
  }
  return img;
}

void set_alpha(DecodedImage& img, std::uint64_t x, std::uint64_t y, std::uint8_t a) {
  img.rgba[(y * img.width + x) * 4 + 3] = a;
}

// A store over in-memory pictures that counts how often it is asked.
struct FakeSource {
  // The transparent comparator std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::vector<unsigned char>, std::less<>> files;
  int calls = 0;
  // The lambda captures this, so the FakeSource must outlive the store it returns. The spans it
  // returns point into entries of files.
  ImageStore store() {
    ImageStore s;
    s.source = [this](std::string_view name) -> std::optional<std::span<const unsigned char>> {
      // Counts every request, hit or miss, so tests can prove that a cached name is never asked
      // for again.
      ++calls;
      auto it = files.find(name);
      if (it == files.end()) return std::nullopt;
      return std::span<const unsigned char>(it->second);
    };
    return s;
  }
};

// The key is the name exactly as given, then '#', then the variant's name. Separators and
// extensions are not normalised here.
TEST(PictureStore, KeysUseTheNameAsWrittenAndTheVariantName) {
  EXPECT_EQ(image_key("native_1080p/title/menu_bg_garden", ArtVariant::Original),
            "native_1080p/title/menu_bg_garden#Original");
  EXPECT_EQ(image_key("native_1080p\\cg\\p02_fall", ArtVariant::OriginalTrimmed),
            "native_1080p\\cg\\p02_fall#OriginalTrimmed");
  EXPECT_EQ(static_cast<int>(ArtVariant::OriginalTrimmed), 0);
  EXPECT_EQ(static_cast<int>(ArtVariant::Original), 1);
}

// Backslashes become slashes. ".png" is added unless the last path component already has an
// extension. A dot in a folder name or a leading dot does not count, "dir/.." still gains ".png",
// and "x." counts as having one.
TEST(PictureStore, NormalisesExtensionAndSeparators) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"native_1080p/title/menu_bg_garden", "native_1080p/title/menu_bg_garden.png"},
      {"native_1080p/title/menu_bg_garden.png", "native_1080p/title/menu_bg_garden.png"},
      {"native_1080p\\cg\\p02_fall", "native_1080p/cg/p02_fall.png"},
      {"native_1080p/cg/p02_fall.jpg", "native_1080p/cg/p02_fall.jpg"},
      {"a\\b.c", "a/b.c"},
      {"dir.v2/name", "dir.v2/name.png"},  // a dot in a folder does not count
      {"dir/.hidden", "dir/.hidden.png"},  // a leading dot is no extension
      {"dir/..", "dir/...png"},
      {"dir/", "dir/.png"},
      {"", ".png"},
      {"x.", "x."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalise_picture_name(in), out) << in;
}

TEST(PictureStore, TrimsToPixelsOfAlphaFiveOrMore) {
  // Nothing reaches alpha 5: kept whole.
  DecodedImage faint = blank(30, 40, 4);
  // No pixel reaches alpha 5 (all are 4), so the picture comes back unchanged rather than as an
  // empty crop.
  DecodedImage kept = trim_to_alpha(faint);
  EXPECT_EQ(kept.width, 30u);
  EXPECT_EQ(kept.height, 40u);
  EXPECT_EQ(kept.rgba, faint.rgba);

  // Opaque: kept whole.
  DecodedImage opaque = blank(30, 40, 255);
  EXPECT_EQ(trim_to_alpha(opaque).rgba, opaque.rgba);

  // One pixel of alpha 5 at (10, 20): a 1x1 picture holding it.
  DecodedImage one = blank(30, 40, 0);
  // Alpha 5 is included in the threshold, in contrast with the 4 used above.
  set_alpha(one, 10, 20, 5);
  DecodedImage t = trim_to_alpha(one);
  ASSERT_EQ(t.width, 1u);
  ASSERT_EQ(t.height, 1u);
  const std::uint8_t* src = &one.rgba[(20 * 30 + 10) * 4];
  EXPECT_EQ(t.rgba, std::vector<std::uint8_t>(src, src + 4));

  // Two corners span the rectangle; pixels inside keep their values whatever their alpha.
  DecodedImage two = blank(30, 40, 0);
  set_alpha(two, 3, 5, 200);
  set_alpha(two, 12, 9, 5);
  DecodedImage r = trim_to_alpha(two);
  ASSERT_EQ(r.width, 10u);
  ASSERT_EQ(r.height, 5u);
  // Each output byte must equal the source byte at (3+x, 5+y). Alpha-0 pixels inside the box are
  // copied as they are.
  for (std::uint64_t y = 0; y < r.height; ++y)
    for (std::uint64_t x = 0; x < r.width; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(r.rgba[(y * r.width + x) * 4 + c], two.rgba[((5 + y) * 30 + 3 + x) * 4 + c]);

  // An empty picture stays empty.
  EXPECT_EQ(trim_to_alpha(DecodedImage{}).width, 0u);
}

TEST(PictureStore, OriginalAndTrimmedAreSeparateEntries) {
  FakeSource fake;
  DecodedImage img = blank(30, 40, 0);
  set_alpha(img, 10, 20, 9);
  fake.files["pic.png"] = png_of(img);
  ImageStore store = fake.store();

  // The source is asked for "pic.png", but the cache key stays "pic#Original".
  const DecodedImage* original = load_image(store, "pic", ArtVariant::Original);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->width, 30u);
  EXPECT_EQ(original->rgba, img.rgba);
  // The trimmed variant gets its own entry and its own source call. It keeps only the single
  // alpha-9 pixel.
  const DecodedImage* trimmed = load_image(store, "pic", ArtVariant::OriginalTrimmed);
  ASSERT_NE(trimmed, nullptr);
  EXPECT_EQ(trimmed->width, 1u);
  EXPECT_EQ(trimmed->height, 1u);
  EXPECT_EQ(store.entries.size(), 2u);
  EXPECT_TRUE(store.entries.contains("pic#Original"));
  EXPECT_TRUE(store.entries.contains("pic#OriginalTrimmed"));
  // Asking again decodes nothing new.
  EXPECT_EQ(load_image(store, "pic", ArtVariant::Original), original);
  // There were three loads but two source calls, because the repeated Original load came from the
  // cache.
  EXPECT_EQ(fake.calls, 2);
}

TEST(PictureStore, MissesAreRememberedAndNeverLookedUpAgain) {
  FakeSource fake;
  // Three kinds of miss: a name with no file, a short run of bytes, and plain text.
  fake.files["bad.png"] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0};
  fake.files["junk.png"] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  ImageStore store = fake.store();
  for (std::string_view name : {"absent", "bad", "junk"}) {
    fake.calls = 0;
    EXPECT_EQ(load_image(store, name, ArtVariant::Original), nullptr) << name;
    EXPECT_EQ(load_image(store, name, ArtVariant::Original), nullptr) << name;
    // The second load of each name is answered from the cache, so the source sees a single
    // request.
    EXPECT_EQ(fake.calls, 1) << name;
    auto it = store.entries.find(image_key(name, ArtVariant::Original));
    ASSERT_NE(it, store.entries.end());
    // A miss is stored as an entry holding an empty optional. That entry is what stops further
    // lookups.
    EXPECT_FALSE(it->second.has_value());
  }
}

TEST(PictureStore, DecodeFailuresAreErrorsNotCrashes) {
  DecodedImage img = blank(16, 16, 255);
  std::vector<unsigned char> png = png_of(img);
  // Truncated in the middle of the image data.
  std::vector<unsigned char> cut(png.begin(), png.begin() + long(png.size() / 2));
  EXPECT_FALSE(decode_picture(cut).has_value());
  // Headers claiming pictures far beyond any sane size are refused before allocating.
  EXPECT_TRUE(decode_picture(with_size(png, 16, 16)).has_value());
  EXPECT_FALSE(decode_picture(with_size(png, 65536, 65536)).has_value());
  EXPECT_FALSE(decode_picture(with_size(png, 16384, 16384)).has_value());
  // The header claims 16000 rows, but the compressed data holds only 16.
  EXPECT_FALSE(decode_picture(with_size(png, 16, 16000)).has_value());  // too little data
  EXPECT_FALSE(decode_picture({}).has_value());
  const unsigned char jpeg_head[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
  // A five-byte head, too short to decode.
  EXPECT_FALSE(decode_picture(jpeg_head).has_value());
}

TEST(PictureStore, AppliesTransparencyChunks) {
  // A 2x1 RGB picture whose tRNS chunk makes pure red transparent.
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = 2;
  ihdr.height = 1;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  spng_set_ihdr(ctx.get(), &ihdr);
  // The zero-initialised trns leaves green and blue at 0, so the key colour is (255, 0, 0).
  spng_trns trns{};
  trns.red = 255;
  spng_set_trns(ctx.get(), &trns);
  const unsigned char rgb[6] = {255, 0, 0, 10, 20, 30};
  ASSERT_EQ(spng_encode_image(ctx.get(), rgb, sizeof rgb, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
  std::size_t len = 0;
  int err = 0;
  void* buf = spng_get_png_buffer(ctx.get(), &len, &err);
  std::vector<unsigned char> png(static_cast<unsigned char*>(buf), static_cast<unsigned char*>(buf) + len);
  free(buf);

  auto decoded = decode_picture(png);
  ASSERT_TRUE(decoded.has_value());
  // The red pixel keeps its RGB values with alpha 0. The other pixel gets alpha 255.
  EXPECT_EQ(decoded->rgba, (std::vector<std::uint8_t>{255, 0, 0, 0, 10, 20, 30, 255}));
}

TEST(PictureStore, RecognisesJpegBySignatureWhateverTheName) {
  std::vector<unsigned char> rgb(24 * 16 * 3, 128);
  std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitCompress(), &tjDestroy);
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // A pitch of 0 means tightly packed rows. The settings are 4:4:4 subsampling and quality 95, for
  // a uniform grey of 24x16.
  ASSERT_EQ(tjCompress2(tj.get(), rgb.data(), 24, 0, 16, TJPF_RGB, &jpeg, &size, TJSAMP_444, 95, 0), 0);
  FakeSource fake;
  fake.files["photo.png"] = std::vector<unsigned char>(jpeg, jpeg + size);
  // TurboJPEG allocated the output, so it is freed once the bytes are copied.
  tjFree(jpeg);
  ImageStore store = fake.store();
  // The file is named .png but holds JPEG bytes, and it still decodes, so the format is chosen by
  // content.
  const DecodedImage* img = load_image(store, "photo", ArtVariant::Original);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 24u);
  EXPECT_EQ(img->height, 16u);
  for (std::size_t i = 0; i < img->rgba.size(); i += 4) {
    // JPEG is lossy, so the grey is allowed a drift of 2. Alpha is filled with 255.
    ASSERT_NEAR(img->rgba[i], 128, 2);
    ASSERT_EQ(img->rgba[i + 3], 255);
  }
}

// The embedded set.

TEST(EmbeddedPictures, EveryNameDecodesAtItsSizeAndAlpha) {
  // This store has no source set. The loads below still find the embedded pictures.
  ImageStore store;
  ASSERT_EQ(kPictureNameCount, 104u);
  for (const PictureEntry& e : kPictureTable) {
    auto bytes = embedded_picture_bytes(e.name);
    ASSERT_TRUE(bytes.has_value()) << e.name;
    // The alpha flag is the file's own: a colour type with an alpha channel.
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    spng_set_png_buffer(ctx.get(), bytes->data(), bytes->size());
    spng_ihdr ihdr{};
    ASSERT_EQ(spng_get_ihdr(ctx.get(), &ihdr), 0) << e.name;
    EXPECT_EQ(ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, e.alpha) << e.name;

    // Painters ask without the extension.
    std::string_view bare = e.name.substr(0, e.name.size() - 4);
    const DecodedImage* img = load_image(store, bare, ArtVariant::Original);
    ASSERT_NE(img, nullptr) << e.name;
    EXPECT_EQ(img->width, e.width) << e.name;
    EXPECT_EQ(img->height, e.height) << e.name;
    ASSERT_EQ(img->rgba.size(), e.width * e.height * 4) << e.name;
    if (!e.alpha) {
      bool opaque = true;
      for (std::size_t i = 3; i < img->rgba.size(); i += 4) opaque = opaque && img->rgba[i] == 255;
      EXPECT_TRUE(opaque) << e.name;
    }
    // Dropping the cache after each picture means the 104 decoded pictures are never all held at
    // once.
    store.entries.clear();  // keep memory flat
  }
}

TEST(EmbeddedPictures, AliasesShareOnePicture) {
  std::size_t aliases = 0;
  for (const PictureEntry& e : kPictureTable) {
    if (e.alias_of.empty()) continue;
    ++aliases;
    auto a = embedded_picture_bytes(e.name);
    auto b = embedded_picture_bytes(e.alias_of);
    ASSERT_TRUE(a && b) << e.name;
    // An alias and its target point at the same bytes, not at equal copies.
    EXPECT_EQ(a->data(), b->data()) << e.name;  // one blob
    ImageStore store;
    const DecodedImage* pa = load_image(store, e.name, ArtVariant::Original);
    ASSERT_NE(pa, nullptr);
    std::vector<std::uint8_t> first = pa->rgba;
    // The second name has its own cache key and is decoded separately, yet gives the same pixels.
    const DecodedImage* pb = load_image(store, e.alias_of, ArtVariant::Original);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(first, pb->rgba) << e.name;
  }
  EXPECT_EQ(aliases, 5u);
}

TEST(EmbeddedPictures, NameSpellings) {
  ImageStore store;
  const DecodedImage* bare = load_image(store, "native_1080p/title/menu_bg_garden", ArtVariant::Original);
  ASSERT_NE(bare, nullptr);
  std::vector<std::uint8_t> garden = bare->rgba;
  const DecodedImage* full = load_image(store, "native_1080p/title/menu_bg_garden.png", ArtVariant::Original);
  ASSERT_NE(full, nullptr);
  // "name" and "name.png" are different keys, so each one decodes into its own entry.
  EXPECT_NE(full, bare);  // two entries, decoded separately
  EXPECT_EQ(full->rgba, garden);
  EXPECT_EQ(store.entries.size(), 2u);

  // The backslashes are normalised for the lookup, so this finds the same picture as the slash
  // spelling.
  const DecodedImage* back = load_image(store, "native_1080p\\cg\\p02_fall", ArtVariant::Original);
  ASSERT_NE(back, nullptr);
  std::vector<std::uint8_t> fall = back->rgba;
  const DecodedImage* fwd = load_image(store, "native_1080p/cg/p02_fall.png", ArtVariant::Original);
  ASSERT_NE(fwd, nullptr);
  EXPECT_EQ(fwd->rgba, fall);

  // ".jpg" is kept as the extension, so the lookup asks for a file that is not there. Case is
  // matched exactly, and the folder cannot be left out.
  EXPECT_EQ(load_image(store, "native_1080p/cg/p02_fall.jpg", ArtVariant::Original), nullptr);
  EXPECT_EQ(load_image(store, "native_1080p/cg/P02_fall", ArtVariant::Original), nullptr);
  EXPECT_EQ(load_image(store, "native_1080p/title/Menu_bg_garden.png", ArtVariant::Original), nullptr);
  EXPECT_EQ(load_image(store, "menu_bg_garden", ArtVariant::Original), nullptr);
}

TEST(EmbeddedPictures, TitleOverlayIsTransparentAroundItsButtons) {
  ImageStore store;
  const DecodedImage* overlay =
      load_image(store, "title/ossivane_menu_overlay_native_705x1050", ArtVariant::Original);
  ASSERT_NE(overlay, nullptr);
  auto alpha = [&](std::uint64_t x, std::uint64_t y) { return overlay->rgba[(y * overlay->width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(704, 1049), 0);
  EXPECT_EQ(alpha(352, 2), 0);
  // The centre of each hot region (overlay pixels) carries a solid button.
  const std::uint64_t centres[3] = {567 + 147 / 2, 708 + 143 / 2, 845 + 144 / 2};
  for (std::uint64_t y : centres) EXPECT_GE(alpha(100, y), 240) << y;
  // Trimming drops the fully transparent margin.
  const DecodedImage* trimmed =
      load_image(store, "title/ossivane_menu_overlay_native_705x1050", ArtVariant::OriginalTrimmed);
  ASSERT_NE(trimmed, nullptr);
  // Trimming to alpha 5 shrinks the picture in both width and height.
  EXPECT_LT(trimmed->width, 705u);
  EXPECT_LT(trimmed->height, 1050u);
}

TEST(EmbeddedPictures, WindowIconIs256SquareWithAlpha) {
  auto decoded = decode_picture(window_icon_png());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, kWindowIconSize);
  EXPECT_EQ(decoded->height, kWindowIconSize);
  // Byte 3 is the alpha of pixel (0,0). The index below is the alpha of pixel (128,128) in a
  // picture 256 pixels wide.
  EXPECT_EQ(decoded->rgba[3], 0);                          // transparent corner
  EXPECT_EQ(decoded->rgba[(128 * 256 + 128) * 4 + 3], 255);  // solid middle
}

TEST(PictureStore, PicturesStayValidForTheStoreLifetime) {
  // Painters hold a background and an illustration at once while loading more.
  FakeSource fake;
  // Each name has a trimmed and an untrimmed entry, so this adds 598 entries after the first. The
  // first pointer must survive all that growth.
  for (int i = 0; i < 300; ++i) fake.files[fmt::format("p{}.png", i)] = png_of(blank(3, 2, 255));
  // p0 is overwritten with a 4x4 picture at alpha 200, so it cannot be mistaken for the 3x2 ones.
  fake.files["p0.png"] = png_of(blank(4, 4, 200));
  ImageStore store = fake.store();
  const DecodedImage* first = load_image(store, "p0", ArtVariant::Original);
  ASSERT_NE(first, nullptr);
  const std::vector<std::uint8_t> bytes = first->rgba;
  for (int i = 1; i < 300; ++i) {
    ASSERT_NE(load_image(store, fmt::format("p{}", i), ArtVariant::Original), nullptr);
    ASSERT_NE(load_image(store, fmt::format("p{}", i), ArtVariant::OriginalTrimmed), nullptr);
  }
  EXPECT_EQ(first->width, 4u);
  EXPECT_EQ(first->rgba, bytes);
  // The same pointer comes back, showing the entry was neither moved nor decoded again.
  EXPECT_EQ(load_image(store, "p0", ArtVariant::Original), first);
}

TEST(PngEncode, FrameDecodesBackToTheSamePixelsInRgbaOrder) {
  // Frame pixels are packed as 0xAARRGGBB, and the encoder writes them out in RGBA byte order.
  pixels::FrameBuffer frame(5, 3, 0xFF000000);
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    // For i up to 14, i*0x0A1B2C stays below 2^24, so the alpha byte is always 0xFF.
    frame.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0A1B2C);
  }
  frame.pixels[0] = 0xFF123456;
  auto png = encode_png(frame);
  ASSERT_TRUE(png) << png.error().one_line();
  auto decoded = decode_picture(std::span(reinterpret_cast<const unsigned char*>(png->data()), png->size()));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->width, 5u);
  ASSERT_EQ(decoded->height, 3u);
  // 0xFF123456 comes back as the bytes 12 34 56 FF.
  EXPECT_EQ((std::vector<std::uint8_t>(decoded->rgba.begin(), decoded->rgba.begin() + 4)),
            (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0xFF}));
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    const std::uint32_t p = frame.pixels[i];
    EXPECT_EQ(decoded->rgba[i * 4 + 0], (p >> 16) & 0xFF);
    EXPECT_EQ(decoded->rgba[i * 4 + 1], (p >> 8) & 0xFF);
    EXPECT_EQ(decoded->rgba[i * 4 + 2], p & 0xFF);
    EXPECT_EQ(decoded->rgba[i * 4 + 3], 0xFF);
  }
}

TEST(PngEncode, RefusesAFrameWhosePixelsDoNotFillItsSize) {
  pixels::FrameBuffer frame(4, 4, 0xFF000000);
  // Fifteen pixels cannot fill a 4x4 frame of 16, so encoding fails instead of reading past the
  // end.
  frame.pixels.resize(15);
  EXPECT_FALSE(encode_png(frame));
  EXPECT_FALSE(encode_png(pixels::FrameBuffer{}));
}

}  // namespace
}  // namespace ossivane::images
