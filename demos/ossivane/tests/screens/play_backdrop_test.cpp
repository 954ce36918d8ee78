/*
 * Checks that draw_play_backdrop gives exactly the pixels of its layers painted in turn. The
 * layers are the room picture, or the procedural room of the key when there is none, then the art,
 * then a dimming fill over 1920 by 1080. picture makes seeded random images with chosen alpha
 * patterns, and one_by_one paints the reference frame from them. Each case compares both paints
 * byte for byte from the same start frame. A second test covers an image whose byte buffer is
 * shorter than its size says, and an empty frame.
 */
#include "screens/play_backdrop.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "pixels/primitives.hpp"
#include "ui/room_fallback.hpp"

namespace ossivane::screens {
namespace {

using pixels::DecodedImage;
using pixels::FrameBuffer;

// Alpha patterns for picture: all 255, a per-pixel mix of edge and middle values, all opaque but
// one pixel, or all 0.
enum class Alpha { Opaque, Mixed, OneHole, Clear };

// A picture of random colours; OneHole is opaque but for one pixel in the middle row.
DecodedImage picture(std::uint64_t w, std::uint64_t h, Alpha alpha, unsigned seed) {
  // A fixed seed per call keeps every run's pictures, and so every comparison, the same.
  std::mt19937 rng(seed);
  DecodedImage img{std::vector<std::uint8_t>(w * h * 4), w, h};
  for (std::uint64_t i = 0; i < w * h; ++i) {
    for (int c = 0; c < 3; ++c) img.rgba[i * 4 + c] = static_cast<std::uint8_t>(rng());
    // The mix holds 0 and 255 beside the near-edge values 1 and 254, so blending is checked at and
    // near both ends.
    const std::uint8_t mixed[] = {0, 255, 7, 128, 254, 1};
    img.rgba[i * 4 + 3] = alpha == Alpha::Opaque    ? 255
                          : alpha == Alpha::Clear   ? 0
                          : alpha == Alpha::OneHole ? 255
                                                    : mixed[rng() % 6];
  }
  // For w 48, h 30 the hole is pixel 15 * 48 + 24 = 744, so its alpha is byte 2979.
  if (alpha == Alpha::OneHole) img.rgba[((h / 2) * w + w / 2) * 4 + 3] = 200;
  return img;
}

// The layers one after the other, as the painter's steps name them.
FrameBuffer one_by_one(FrameBuffer frame, const DecodedImage* room, const std::string& key,
                       const DecodedImage* art, std::optional<std::uint32_t> dimming) {
  // The room covers the frame from its corner; with no room picture, the key picks the procedural
  // fallback instead.
  if (room) pixels::blit_image(frame, 0, 0, *room);
  else ui::draw_room_fallback(frame, key);
  if (art) pixels::blit_image(frame, 0, 0, *art);
  // The dimming is a fixed 1920 by 1080 rectangle, so frames wider than 1920 keep their columns
  // past it undimmed, as two cases below check.
  if (dimming) pixels::fill_rect(frame, 0, 0, 1920, 1080, *dimming);
  return frame;
}

TEST(PlayBackdrop, SamePixelsAsTheLayersOneAfterTheOther) {
  const DecodedImage room = picture(48, 30, Alpha::Mixed, 1);
  const DecodedImage opaque_art = picture(48, 30, Alpha::Opaque, 2);
  const DecodedImage holed_art = picture(48, 30, Alpha::OneHole, 3);
  const DecodedImage mixed_art = picture(48, 30, Alpha::Mixed, 4);
  const DecodedImage narrow_art = picture(40, 30, Alpha::Opaque, 5);  // leaves columns bare
  const DecodedImage short_art = picture(48, 20, Alpha::Opaque, 6);   // leaves rows bare
  const DecodedImage big_art = picture(60, 40, Alpha::Opaque, 7);     // runs off the frame
  const DecodedImage small_room = picture(30, 12, Alpha::Mixed, 8);
  const DecodedImage clear_art = picture(48, 30, Alpha::Clear, 9);
  // 2000 wide, so room and art reach past the dimming's last column, 1919.
  const DecodedImage wide_room = picture(2000, 3, Alpha::Opaque, 10);
  const DecodedImage wide_art = picture(2000, 3, Alpha::Opaque, 11);
  const DecodedImage full_art = picture(1920, 4, Alpha::Opaque, 12);
  const DecodedImage full_room = picture(1920, 4, Alpha::Mixed, 13);
  const DecodedImage odd_art = picture(45, 7, Alpha::Opaque, 14);
  struct Case {
    const char* what;
    std::uint64_t w, h;
    const DecodedImage* room;
    const DecodedImage* art;
    std::optional<std::uint32_t> dimming;
  };
  const Case cases[] = {
      {"opaque art hides the room", 48, 30, &room, &opaque_art, 0x10100818},
      {"one translucent pixel lets its row's room through", 48, 30, &room, &holed_art,
       0x10100818},
      {"mixed alpha", 48, 30, &room, &mixed_art, 0x10100818},
      {"fully clear art", 48, 30, &room, &clear_art, 0x10100818},
      {"art narrower than the frame", 48, 30, &room, &narrow_art, 0x10100818},
      {"art shorter than the frame", 48, 30, &room, &short_art, 0x10100818},
      {"art larger than the frame", 48, 30, &room, &big_art, 0x10100818},
      {"small room", 48, 30, &small_room, &mixed_art, 0x10100818},
      {"no art", 48, 30, &room, nullptr, 0x10100818},
      {"no room picture: the procedural room", 48, 30, nullptr, &holed_art, 0x10100818},
      {"no dimming", 48, 30, &room, &mixed_art, std::nullopt},
      {"an opaque dimming", 48, 30, &room, &mixed_art, 0xFF336699},
      {"the dimming stops at column 1920", 2000, 3, &wide_room, nullptr, 0x80FFFFFF},
      {"opaque art wider than 1920: the dimming still stops there", 2000, 3, &wide_room,
       &wide_art, 0x80FFFFFF},
      {"a full-width opaque row", 1920, 4, &full_room, &full_art, 0x10100818},
      {"an odd width leaves a tail of pixels", 45, 7, &room, &odd_art, 0x10100818},
      {"dimming of alpha 0 changes nothing", 45, 7, &room, &odd_art, 0x00FFFFFF},
  };
  for (const Case& c : cases) {
    // Each case runs with two keys, so the fallback room is compared under both whenever no room
    // picture is given.
    for (const char* key : {"void", "not-a-room"}) {
      // Both paths start from copies of the same frame, so any difference comes from the backdrop
      // alone.
      const FrameBuffer start(c.w, c.h, 0xFF445566);
      FrameBuffer got = start;
      draw_play_backdrop(got, c.room, key, c.art, c.dimming);
      const FrameBuffer want = one_by_one(start, c.room, key, c.art, c.dimming);
      // Comparing whole pixel vectors also catches a frame whose size changed.
      EXPECT_TRUE(got.pixels == want.pixels) << c.what << " / " << key;
    }
  }
}

TEST(PlayBackdrop, UnusablePicturesAndFramesDrawNothingOfThem) {
  DecodedImage truncated = picture(48, 30, Alpha::Opaque, 1);
  truncated.rgba.resize(100);  // shorter than its size says
  FrameBuffer got(48, 30, 0xFF445566);
  // A 48 by 30 picture needs 5760 bytes. With only 100 bytes it is passed as both room and art,
  // and neither may be blitted, so only the procedural room of the key remains.
  draw_play_backdrop(got, &truncated, "void", &truncated, std::nullopt);
  FrameBuffer want(48, 30, 0xFF445566);
  ui::draw_room_fallback(want, "void");
  EXPECT_TRUE(got.pixels == want.pixels);

  // A default frame has no pixels; the fallback room and the dimming must leave it empty.
  FrameBuffer empty;
  draw_play_backdrop(empty, nullptr, "void", nullptr, 0x10100818);
  EXPECT_TRUE(empty.pixels.empty());
}

}  // namespace
}  // namespace ossivane::screens
