/*
 * Paints every picture of the game from nothing but its name. The name seeds an Rng and, through
 * the first matching pattern in kScenes, chooses a painter. Full-frame scenes paint a fixed
 * 1920x1080 composition. Story illustrations build a Shot: the chapter palette and backdrop, a
 * motif painted over them, then finish(), which adds the cast unless the motif drew its own
 * figures. The window icon and the title overlay are painted at their own sizes and keep their
 * transparency. Every random choice comes from that one Rng in call order, so moving, adding or
 * removing any draw changes everything painted after it in that picture. A compile-time check
 * rejects any kScenes entry that no picture name ever reaches first.
 */
#include "scenes.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "images/picture_table.hpp"

namespace art {
namespace {

// Angles throughout are in radians with y pointing down, so π/2 points straight down the picture
// and −π/2 straight up.
constexpr float kPi = 3.14159265f;

// The menu sheet's palette.
const Col kNight = hex(0x0D0611);
const Col kDusk = hex(0x2A1030);
// Mixed into other colours to darken them throughout the scenes.
const Col kDeep = hex(0x07030C);
const Col kViolet = hex(0x3B1650);
const Col kPlum = hex(0x241027);
const Col kWine = hex(0x4A1230);
const Col kWineDark = hex(0x250718);
const Col kRose = hex(0xFF9FC7);
const Col kRoseMuted = hex(0xBC6D8D);
const Col kEdge = hex(0xD96C9F);
const Col kEdgeInner = hex(0x7E315F);
const Col kGold = hex(0xF3BD73);
const Col kChromeGold = hex(0xE8B36F);
const Col kGem = hex(0xB741CF);
const Col kGemCore = hex(0xFFE2F4);
const Col kGlow = hex(0xFF76B4);
const Col kMoon = hex(0xE8DFF2);
const Col kLilac = hex(0xB9A6D8);
// A near-white used for highlights, glints and symbols.
const Col kText = hex(0xFFF1F7);

// Plain substring search. It is constexpr so that scene_index can run during compilation inside
// first_unreached_scene.
constexpr bool has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

// ---------------------------------------------------------------------------------------------
// Motifs shared by many scenes.

void moon(Canvas& cv, float x, float y, float r, Col c, float crescent = 0) {
  // A crescent gets a fainter outer halo than a full moon.
  glow(cv, x, y, r * 2.2f, c, crescent > 0 ? 0.14f : 0.22f);
  if (crescent > 0) {
    // Only the lit sliver: the disc minus a disc shifted towards the dark side.
    const float ox = x - r * crescent, oy = y - r * 0.15f, orad = r * 0.95f;
    // max(disc, −offset disc) is the disc minus the offset disc. The box covers only the full
    // disc, since the sliver lies inside it.
    shape(cv, {x - r, y - r, x + r, y + r}, c, 1.5f,
          [&](float px, float py) { return std::max(sd_circle(px, py, x, y, r), -sd_circle(px, py, ox, oy, orad)); });
    // A crescent skips the inner glow and the maria.
    return;
  }
  // A full moon gets a tighter, brighter halo before the disc, so the disc itself stays crisp.
  glow(cv, x, y, r * 1.15f, c, 0.35f);
  circle(cv, x, y, r, c, 1.5f);
  // Faint maria.
  circle(cv, x - r * 0.3f, y - r * 0.2f, r * 0.22f, with_alpha(kLilac, 0.35f), 6);
  circle(cv, x + r * 0.25f, y + r * 0.3f, r * 0.16f, with_alpha(kLilac, 0.3f), 5);
}

// The gradient puts the middle stop at 55% of the height.
void night_sky(Canvas& cv, Rng& rng, Col top, Col mid, Col low, float star_band = 0.6f) {
  vgradient(cv, {{0.0f, top}, {0.55f, mid}, {1.0f, low}});
  // Stars fill only the top star_band fraction of the sky: with the default 0.6 at 1080 rows, that
  // is the top 648 rows. The call always consumes the randomness of 260 stars.
  stars(cv, {0, 0, float(cv.w), float(cv.h) * star_band}, 260, kMoon, rng);
}

// Pointed-arch opening: sd of a box topped by the intersection of two circles.
float sd_arch(float x, float y, float cx, float top, float w, float h) {
  float hw = w / 2;
  // The spring row, 1.1 half-widths below the top, is where the straight sides end and the pointed
  // head begins.
  float spring = top + hw * 1.1f;
  // The rectangular body runs from the spring row down to top + h.
  float body = sd_box(x, y, cx, (spring + top + h) / 2, hw, (top + h - spring) / 2);
  float r = w * 0.92f;
  // Each circle is centred r − hw across from the middle, so it touches the far side of the
  // opening. Intersecting the two gives the pointed head.
  float left = sd_circle(x, y, cx + r - hw, spring, r);
  float right = sd_circle(x, y, cx - r + hw, spring, r);
  // Limiting the head to rows above the spring keeps the lower parts of the circles from bulging
  // past the straight sides.
  float tip = std::max(std::max(left, right), y - spring);
  // The union of the body and the head.
  return std::min(body, tip);
}

void arch(Canvas& cv, float cx, float top, float w, float h, Col c, float soft = 1.2f, Mode m = Mode::Over) {
  shape(cv, {cx - w / 2, top, cx + w / 2, top + h}, c, soft,
        [&](float x, float y) { return sd_arch(x, y, cx, top, w, h); }, m);
}

// Draws a connected silhouette in one colour, with small lit windows. Heights and sizes scale with
// `scale`, and `base` is the foot row of the towers.
void castle_skyline(Canvas& cv, Rng& rng, float base, float scale, Col c, Col window) {
  const float w = float(cv.w);
  // A low wall, then towers of varied heights with conical roofs.
  rect(cv, -10, base - 60 * scale, w + 20, float(cv.h) - base + 60 * scale, c, 0, 1);
  // Between 7 and 10 towers.
  int towers = 7 + rng.pick(4);
  for (int i = 0; i < towers; ++i) {
    // Each tower is jittered within its own horizontal slot, so towers never swap order.
    float x = w * (float(i) + rng.range(0.2f, 0.8f)) / float(towers);
    float tw = rng.range(40, 90) * scale, th = rng.range(120, 320) * scale;
    // The 10 px of extra height sinks each tower into the wall, so no seam shows at its foot.
    rect(cv, x - tw / 2, base - th, tw, th + 10, c, 0, 1);
    float roof = tw * rng.range(1.0f, 1.8f);
    // The roof triangle is a little wider than the tower (0.62 of its width on each side), which
    // gives eaves, and 1 to 1.8 tower widths tall.
    polygon(cv, {x - tw * 0.62f, base - th + 2, x + tw * 0.62f, base - th + 2, x, base - th - roof}, c, 1);
    // Battlements on some.
    if (rng.uniform() < 0.4f) {
      for (int k = 0; k < 4; ++k)
        rect(cv, x - tw / 2 + float(k) * tw / 3.5f, base - th - 12 * scale, tw / 7, 14 * scale, c, 0, 1);
    }
    // Zero to three lit windows per tower. Each window consumes two more draws, so later towers
    // depend on this count.
    int lit = rng.pick(4);
    for (int k = 0; k < lit; ++k) {
      float wy = base - th * rng.range(0.25f, 0.8f);
      float wx = x + rng.range(-0.25f, 0.25f) * tw;
      rect(cv, wx - 3 * scale, wy, 6 * scale, 11 * scale, window, 2 * scale, 1);
      glow(cv, wx, wy + 5 * scale, 14 * scale, window, 0.12f);
    }
  }
}

// Draws a top rail 34 px tall at `top`, a row of balusters, and a base rail filling the bottom 90
// px. `light` scales only the rose haze on the rail.
void balustrade(Canvas& cv, float top, Col stone, Col shade, float light) {
  const float w = float(cv.w);
  rect(cv, -10, top, w + 20, 34, stone, 3, 1);
  haze(cv, top + 4, 6, kRose, 0.05f * light);
  float rail_bottom = float(cv.h) - 90;
  // One baluster every 86 px, starting at x = 30.
  for (float x = 30; x < w; x += 86) {
    // Vase-shaped balusters: ellipse over a neck.
    ellipse(cv, x, top + 34 + (rail_bottom - top - 34) * 0.55f, 22, (rail_bottom - top) * 0.28f, shade, 1.2f);
    rect(cv, x - 10, top + 30, 20, rail_bottom - top - 30, shade, 4, 1);
  }
  rect(cv, -10, rail_bottom, w + 20, float(cv.h) - rail_bottom + 10, stone, 0, 1);
}

// Hold and Clutch (both hands to the face) move both arms; the others only the facing one.
enum class Pose { Down, Hold, Reach, Raise, Clutch };

// Flags for optional parts of a figure(), plus its lean, pose and facing side.
struct FigureStyle {
  bool long_hair = false, horns = false, crown = false, hat = false, wings = false, cloak = false;
  // A positive lean moves the head and shoulders right while the hem stays put.
  float lean = 0;  // shoulders shifted by this fraction of the height
  Pose pose = Pose::Down;
  // Expected to be +1 or −1. It selects which arm takes a one-arm pose.
  float facing = 1;  // the side the reaching or raised arm is on
};

// Shoulder half-width as a fraction of the figure's height; a cloak widens it.
float shoulder(const FigureStyle& st) { return st.cloak ? 0.16f : 0.125f; }

// Where the raised hand of a standing figure ends (a raised glass sits there).
std::pair<float, float> raised_hand(float cx, float foot, float h, const FigureStyle& st) {
  // Reproduces the hand point of the Raise pose in figure() (shoulder plus 0.1 outwards, 1.08 h
  // above the feet), so a goblet can be placed in the hand. It ignores the rim pass's small
  // offset.
  return {cx + st.lean * h + st.facing * (shoulder(st) + 0.1f) * h, foot - 1.08f * h};
}

// A standing silhouette, feet at (cx, foot), with an optional rim of light.
void figure(Canvas& cv, float cx, float foot, float h, FigureStyle st, Col body, Col rim, float rim_k = 1) {
  // The whole silhouette is drawn twice through this lambda: first shifted, in the rim colour,
  // then in place, in the body colour.
  auto draw = [&](float ox, float oy, Col c) {
    // `sx` is the lean-shifted shoulder line. The skirt's lower points use `x`, so a lean tilts
    // the body without moving the feet.
    float x = cx + ox, f = foot + oy, sx = x + st.lean * h;
    float head_y = f - 0.9f * h, hr = 0.064f * h;
    // Maps (u, v), in multiples of the height, to pixels: u to the right of the shoulder line and
    // v above the feet.
    auto at = [&](float u, float v) { return std::pair<float, float>{sx + u * h, f - v * h}; };
    // Wings come first so the body covers their roots.
    if (st.wings) {
      polygon(cv, {sx, f - 0.72f * h, sx - 0.55f * h, f - 1.05f * h, sx - 0.42f * h, f - 0.7f * h,
                   sx - 0.5f * h, f - 0.45f * h, sx - 0.05f * h, f - 0.55f * h}, c, 1.5f);
      polygon(cv, {sx, f - 0.72f * h, sx + 0.55f * h, f - 1.05f * h, sx + 0.42f * h, f - 0.7f * h,
                   sx + 0.5f * h, f - 0.45f * h, sx + 0.05f * h, f - 0.55f * h}, c, 1.5f);
    }
    if (st.long_hair) {
      ellipse(cv, sx, head_y + 0.09f * h, 0.08f * h, 0.16f * h, c, 1.5f);
      polygon(cv, {sx - 0.075f * h, head_y + 0.05f * h, sx + 0.075f * h, head_y + 0.05f * h, sx + 0.1f * h,
                   head_y + 0.26f * h, sx - 0.1f * h, head_y + 0.26f * h}, c, 1.5f);
    }
    // Body: a bodice narrowing to the waist, then a long skirt or robe.
    float sh = shoulder(st), hem = st.cloak ? 0.3f : 0.21f;
    // The body polygon joins the lean-shifted shoulders to the unshifted waist and hem.
    polygon(cv, {sx - sh * h, f - 0.8f * h, sx + sh * h, f - 0.8f * h, x + 0.08f * h, f - 0.56f * h,
                 x + hem * h, f, x - hem * h, f, x - 0.08f * h, f - 0.56f * h}, c, 1.5f);
    // A thick line across the shoulders rounds off the polygon's sharp top corners.
    line(cv, sx - (sh - 0.02f) * h, f - 0.79f * h, sx + (sh - 0.02f) * h, f - 0.79f * h, 0.06f * h, c, 1.5f);
    // A flat ellipse at the feet rounds the hem.
    ellipse(cv, x, f, hem * h, 0.025f * h, c, 1.5f);
    // Arms.
    auto arm = [&](float side, std::pair<float, float> elbow, std::pair<float, float> hand) {
      // Each arm starts just inside the shoulder edge, 0.785 h above the feet.
      auto [ax, ay] = at(side * (sh - 0.01f), 0.785f);
      line(cv, ax, ay, elbow.first, elbow.second, 0.05f * h, c, 1.5f);
      line(cv, elbow.first, elbow.second, hand.first, hand.second, 0.038f * h, c, 1.5f);
      ellipse(cv, hand.first, hand.second, 0.02f * h, 0.024f * h, c, 1.5f);
    };
    for (float side : {-1.0f, 1.0f}) {
      const bool lead = side == st.facing;
      const bool both = st.pose == Pose::Hold || st.pose == Pose::Clutch;
      // The arm on the facing side takes the pose. The other arm hangs down unless the pose needs
      // both hands. For example, Reach with facing −1 reaches left and drops the right arm.
      switch (lead || both ? st.pose : Pose::Down) {
        case Pose::Down: arm(side, at(side * (sh + 0.035f), 0.62f), at(side * (sh + 0.03f), 0.46f)); break;
        // Both hands meet near the middle at chest height.
        case Pose::Hold: arm(side, at(side * (sh + 0.03f), 0.62f), at(side * 0.04f, 0.64f)); break;
        case Pose::Reach: arm(side, at(side * (sh + 0.1f), 0.71f), at(side * (sh + 0.25f), 0.7f)); break;
        case Pose::Raise: arm(side, at(side * (sh + 0.08f), 0.93f), at(side * (sh + 0.1f), 1.08f)); break;
        // The hands come in close to the face, 0.86 h up.
        case Pose::Clutch: arm(side, at(side * (sh + 0.08f), 0.7f), at(side * 0.085f, 0.86f)); break;
      }
    }
    // The neck runs from the head centre down to the shoulders.
    line(cv, sx, head_y, sx, f - 0.78f * h, 0.05f * h, c, 1.2f);
    ellipse(cv, sx, head_y, hr, hr * 1.18f, c, 1.5f);
    if (st.horns) {
      polygon(cv, {sx - 0.7f * hr, head_y - 0.5f * hr, sx - 0.25f * hr, head_y - 0.8f * hr, sx - 1.4f * hr,
                   head_y - 2.6f * hr, sx - 1.2f * hr, head_y - 1.4f * hr}, c, 1.2f);
      polygon(cv, {sx + 0.7f * hr, head_y - 0.5f * hr, sx + 0.25f * hr, head_y - 0.8f * hr, sx + 1.4f * hr,
                   head_y - 2.6f * hr, sx + 1.2f * hr, head_y - 1.4f * hr}, c, 1.2f);
    }
    if (st.crown) {
      polygon(cv, {sx - 0.8f * hr, head_y - 0.6f * hr, sx - 0.9f * hr, head_y - 1.7f * hr, sx - 0.45f * hr,
                   head_y - 1.1f * hr, sx, head_y - 1.9f * hr, sx + 0.45f * hr, head_y - 1.1f * hr,
                   sx + 0.9f * hr, head_y - 1.7f * hr, sx + 0.8f * hr, head_y - 0.6f * hr}, c, 1.2f);
    }
    if (st.hat) {
      rect(cv, sx - 1.5f * hr, head_y - 0.95f * hr, 3 * hr, 0.3f * hr, c, 2, 1.2f);
      rect(cv, sx - 0.85f * hr, head_y - 2.2f * hr, 1.7f * hr, 1.35f * hr, c, 2, 1.2f);
    }
  };
  // The rim copy is offset up and to the left by 0.6% and 0.4% of the height. The body drawn over
  // it leaves a thin lit edge on those sides. A rim_k of 0 skips it.
  if (rim_k > 0) draw(-0.006f * h, -0.004f * h, with_alpha(rim, 0.9f * rim_k));
  draw(0, 0, body);
}

// (x, y) is the top of the wax. The flame sits 8·s above it and is added as light.
void candle(Canvas& cv, float x, float y, float s) {
  rect(cv, x - 5 * s, y, 10 * s, 34 * s, hex(0xE9D6C8), 2 * s, 1);
  glow(cv, x, y - 8 * s, 42 * s, kGold, 0.35f);
  ellipse(cv, x, y - 8 * s, 4 * s, 9 * s, hex(0xFFE3A8), 1.2f, Mode::Add);
}

// (x, y) is the foot of the base. The polygon climbs to a rim 60·s above it, and the wine ellipse
// sits just below the rim.
void goblet(Canvas& cv, float x, float y, float s, Col c, Col shine) {
  polygon(cv, {x - 26 * s, y - 60 * s, x + 26 * s, y - 60 * s, x + 18 * s, y - 30 * s, x + 4 * s, y - 22 * s,
               x + 4 * s, y - 6 * s, x + 16 * s, y, x - 16 * s, y, x - 4 * s, y - 6 * s, x - 4 * s, y - 22 * s,
               x - 18 * s, y - 30 * s},
          c, 1.2f);
  // An additive streak on the bowl's left side.
  line(cv, x - 18 * s, y - 55 * s, x - 12 * s, y - 34 * s, 3 * s, with_alpha(shine, 0.6f), 1.2f, Mode::Add);
  ellipse(cv, x, y - 58 * s, 24 * s, 4 * s, with_alpha(kWine, 0.9f), 1.2f);
}

// A circular seal: rings, a star and tick marks.
void sigil(Canvas& cv, float cx, float cy, float r, Col c, float strength, Rng& rng) {
  // Every layer scales its alpha or weight by `strength`, so 0.8 gives a fainter seal of the same
  // shape.
  glow(cv, cx, cy, r * 1.2f, c, 0.25f * strength);
  ring(cv, cx, cy, r, r * 0.035f, with_alpha(c, strength), 1.2f, Mode::Add);
  ring(cv, cx, cy, r * 0.82f, r * 0.015f, with_alpha(c, 0.8f * strength), 1.2f, Mode::Add);
  // Five to eight star points, from one random draw.
  int points = 5 + rng.pick(4);
  for (int i = 0; i < points; ++i) {
    float a0 = 2 * kPi * float(i) / float(points) - kPi / 2;
    // Joining point i to point i + 2 draws a star polygon that starts at the top. With 6 points
    // this gives two overlapping triangles.
    float a1 = 2 * kPi * float(i + 2) / float(points) - kPi / 2;
    line(cv, cx + std::cos(a0) * r * 0.8f, cy + std::sin(a0) * r * 0.8f, cx + std::cos(a1) * r * 0.8f,
         cy + std::sin(a1) * r * 0.8f, r * 0.012f + 1, with_alpha(c, 0.7f * strength), 1.2f, Mode::Add);
  }
  // 36 ticks, one every 10°, with every third tick twice as long.
  for (int i = 0; i < 36; ++i) {
    float a = 2 * kPi * float(i) / 36;
    float l = i % 3 == 0 ? 0.1f : 0.05f;
    line(cv, cx + std::cos(a) * r * 0.86f, cy + std::sin(a) * r * 0.86f, cx + std::cos(a) * r * (0.86f + l),
         cy + std::sin(a) * r * (0.86f + l), r * 0.01f + 1, with_alpha(c, 0.6f * strength), 1, Mode::Add);
  }
  circle(cv, cx, cy, r * 0.12f, with_alpha(c, 0.7f * strength), 2, Mode::Add);
}

// `top` is the crown of the bell. The hanging loop sits above it, the lip is at top + 220·s and
// the clapper is below the lip.
void bell(Canvas& cv, float cx, float top, float s, Col c, Col light) {
  glow(cv, cx, top + 140 * s, 220 * s, light, 0.25f);
  rect(cv, cx - 8 * s, top - 30 * s, 16 * s, 40 * s, c, 3, 1);
  const std::vector<float> body = {cx - 60 * s, top + 20 * s, cx + 60 * s, top + 20 * s, cx + 80 * s, top + 140 * s,
                                   cx + 130 * s, top + 220 * s, cx - 130 * s, top + 220 * s, cx - 80 * s, top + 140 * s};
  polygon(cv, body, c, 1.5f);
  // Metal shading: shadow on the right, a warm sheen on the left.
  const Box bb{cx - 130 * s, top + 20 * s, cx + 130 * s, top + 220 * s};
  // max(body, cx + 30s − x) keeps only the part of the bell right of cx + 30s. The 40·s softness
  // turns that cut into a gradual shadow.
  shape(cv, bb, with_alpha(hex(0x3A2030), 0.55f), 40 * s,
        [&](float x, float y) { return std::max(sd_polygon(x, y, body), cx + 30 * s - x); });
  // A vertical sheen band 28·s wide, centred at cx − 55·s, clipped to the body and added as light.
  shape(cv, bb, with_alpha(light, 0.25f), 30 * s, [&](float x, float y) {
    return std::max(sd_polygon(x, y, body), std::abs(x - (cx - 55 * s)) - 14 * s);
  }, Mode::Add);
  ellipse(cv, cx, top + 24 * s, 60 * s, 30 * s, c, 1.5f);
  ellipse(cv, cx, top + 220 * s, 130 * s, 16 * s, scale(c, 0.7f), 1.5f);
  circle(cv, cx, top + 238 * s, 20 * s, c, 1.5f);
  line(cv, cx - 70 * s, top + 60 * s, cx - 100 * s, top + 200 * s, 6 * s, with_alpha(light, 0.35f), 4, Mode::Add);
}

void open_book(Canvas& cv, float cx, float cy, float s, Col page, Col ink) {
  // Two quads meet at the spine. The right page is dimmed by 10% so the spread reads as folded.
  polygon(cv, {cx, cy, cx - 230 * s, cy - 30 * s, cx - 240 * s, cy + 110 * s, cx, cy + 140 * s}, page, 1.2f);
  polygon(cv, {cx, cy, cx + 230 * s, cy - 30 * s, cx + 240 * s, cy + 110 * s, cx, cy + 140 * s},
          scale(page, 0.9f), 1.2f);
  for (int i = 0; i < 7; ++i) {
    float t = float(i) / 7;
    line(cv, cx - 200 * s, cy - 5 * s + 115 * s * t, cx - 30 * s, cy + 14 * s + 115 * s * t, 3 * s, ink, 1);
    // Every other line on the right page ends 60·s short, like the ends of paragraphs.
    line(cv, cx + 30 * s, cy + 14 * s + 115 * s * t, cx + 200 * s - 60 * s * float(i % 2), cy - 5 * s + 115 * s * t,
         3 * s, ink, 1);
  }
  line(cv, cx, cy, cx, cy + 140 * s, 3 * s, scale(ink, 0.6f), 1);
}

void mirror(Canvas& cv, float cx, float cy, float rx, float ry, Col frame, Col glass) {
  // The soft halo comes before the frame, so only its outer part shows around the glass.
  glow_ellipse(cv, cx, cy, rx * 1.3f, ry * 1.2f, glass, 0.25f);
  ellipse(cv, cx, cy, rx + 22, ry + 22, frame, 1.5f);
  ellipse(cv, cx, cy, rx, ry, glass, 1.5f);
  glow_ellipse(cv, cx - rx * 0.25f, cy - ry * 0.3f, rx * 0.4f, ry * 0.4f, kText, 0.18f);
  line(cv, cx - rx * 0.5f, cy - ry * 0.2f, cx - rx * 0.1f, cy - ry * 0.7f, 10, with_alpha(kText, 0.25f), 8,
       Mode::Add);
}

// `open` runs from 0 (closed) to 1. It widens the glow and the floor spill and narrows the leaves.
void double_door(Canvas& cv, float cx, float bottom, float w, float h, float open, Col frame, Col light) {
  arch(cv, cx, bottom - h - 40, w + 80, h + 40, frame);
  arch(cv, cx, bottom - h, w, h, light);
  glow_ellipse(cv, cx, bottom - h * 0.4f, w * 0.9f, h * 0.6f, light, 0.35f * (0.3f + open));
  // Each leaf covers (1 − open) of half the opening. For example, with w = 520 and open = 0.6,
  // each leaf is 104 px wide.
  float leaf = w / 2 * (1 - open);
  rect(cv, cx - w / 2, bottom - h * 0.82f, leaf, h * 0.82f, scale(frame, 0.8f), 0, 1);
  rect(cv, cx + w / 2 - leaf, bottom - h * 0.82f, leaf, h * 0.82f, scale(frame, 0.8f), 0, 1);
  // Light spilling onto the floor.
  polygon(cv, {cx - w / 2 * open, bottom, cx + w / 2 * open, bottom, cx + w * 1.6f * open + 20, float(cv.h),
               cx - w * 1.6f * open - 20, float(cv.h)},
          with_alpha(light, 0.35f), 30, Mode::Add);
}

void canopy_bed(Canvas& cv, float x, float floor, float w, Col wood, Col cloth, Col light) {
  // Posts and canopy are a fixed 620 px tall above `floor`. The mattress top sits at floor − 210,
  // which scream() relies on.
  float top = floor - 620;
  rect(cv, x, top, 22, 620, wood, 4, 1);
  rect(cv, x + w - 22, top, 22, 620, wood, 4, 1);
  rect(cv, x - 20, top - 30, w + 40, 40, wood, 6, 1);
  // Draped canopy.
  polygon(cv, {x - 10, top + 5, x + w + 10, top + 5, x + w - 40, top + 150, x + w * 0.5f, top + 90, x + 40, top + 150},
          cloth, 2);
  polygon(cv, {x + 10, top + 10, x + 90, top + 10, x + 60, floor - 260, x + 5, floor - 200}, scale(cloth, 0.8f), 3);
  polygon(cv, {x + w - 10, top + 10, x + w - 90, top + 10, x + w - 60, floor - 260, x + w - 5, floor - 200},
          scale(cloth, 0.8f), 3);
  rect(cv, x - 10, floor - 210, w + 20, 120, scale(cloth, 1.1f), 18, 1.5f);
  rect(cv, x + 40, floor - 250, 200, 60, mix(cloth, kText, 0.3f), 26, 2);
  rect(cv, x - 20, floor - 95, w + 40, 95, wood, 6, 1);
  haze(cv, floor - 205, 6, light, 0.04f);
}

void flower(Canvas& cv, float cx, float cy, float r, Col petal, Col heart, int petals, float turn) {
  for (int i = 0; i < petals; ++i) {
    // Petals are circles set 0.55 r out around the centre. Every other petal is darkened by 12% so
    // neighbours stay distinct.
    float a = turn + 2 * kPi * float(i) / float(petals);
    circle(cv, cx + std::cos(a) * r * 0.55f, cy + std::sin(a) * r * 0.55f, r * 0.55f,
           mix(petal, kDeep, 0.12f * float(i % 2)), 1.5f);
  }
  circle(cv, cx, cy, r * 0.28f, heart, 1.5f);
  glow(cv, cx, cy, r * 0.6f, petal, 0.12f);
}

void eye(Canvas& cv, float cx, float cy, float w, Col white, Col iris, Col rim, float look) {
  float h = w * 0.42f;
  // This r makes both circles pass through the corners (cx ± w/2, cy): r² = w²/4 + (r − h/2)²
  // solves to this formula. Their intersection is a lens w wide and h tall.
  float r = (w * w / 4 + h * h / 4) / h;
  auto sd = [&](float x, float y) {
    // The intersection of the lower and upper circles.
    return std::max(sd_circle(x, y, cx, cy + r - h / 2, r), sd_circle(x, y, cx, cy - r + h / 2, r));
  };
  glow_ellipse(cv, cx, cy, w * 0.6f, h, rim, 0.2f);
  shape(cv, {cx - w / 2 - 6, cy - h / 2 - 6, cx + w / 2 + 6, cy + h / 2 + 6}, rim, 2,
        [&](float x, float y) { return sd(x, y) - 6; });
  shape(cv, {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}, white, 1.5f, sd);
  // `look` in [−1, 1] moves the iris up to 15% of the eye's width sideways.
  float ix = cx + look * w * 0.15f;
  shape(cv, {ix - h * 0.45f, cy - h * 0.45f, ix + h * 0.45f, cy + h * 0.45f}, iris, 1.5f,
        [&](float x, float y) { return std::max(sd_circle(x, y, ix, cy, h * 0.4f), sd(x, y)); });
  circle(cv, ix, cy, h * 0.17f, kDeep, 1.5f);
  circle(cv, ix - h * 0.12f, cy - h * 0.12f, h * 0.07f, kText, 1.2f);
}

void cloud(Canvas& cv, float cx, float cy, float s, Col c, Rng& rng) {
  // Six to eight puffs.
  int n = 6 + rng.pick(3);
  for (int i = 0; i < n; ++i) {
    // Spreads the puffs from t = −0.5 to 0.5 across 1.6·s.
    float t = float(i) / float(n - 1) - 0.5f;
    // Puffs are largest in the middle and shrink towards the ends, each varied by ±15%.
    float r = s * (0.28f + 0.2f * (1 - std::abs(t) * 2)) * rng.range(0.85f, 1.15f);
    circle(cv, cx + t * s * 1.6f, cy - r * 0.5f, r, c, 3);
  }
  // A rounded bar under the puffs flattens the cloud's underside.
  rect(cv, cx - s * 0.95f, cy - s * 0.12f, s * 1.9f, s * 0.2f, c, s * 0.1f, 3);
}

// A curl of smoke rising from (x, y).
void smoke(Canvas& cv, float x, float y, float height, Col c, Rng& rng) {
  // A random phase and swing amplitude. The 60 glows then trace a sine curl that widens as it
  // rises and drifts 60 px right.
  float phase = rng.range(0, 6.28f), amp = rng.range(40, 90);
  for (int i = 0; i < 60; ++i) {
    float t = float(i) / 60;
    float px = x + std::sin(phase + t * 7) * amp * t + t * 60;
    float py = y - t * height;
    // Radii grow from 14 to about 104 while strength fades to zero at the top.
    glow(cv, px, py, 14 + 90 * t, c, 0.09f * (1 - t));
  }
}

// Sharp floating fragments with a lit edge.
void shards(Canvas& cv, Rng& rng, int count, Box b, Col c, Col edge) {
  for (int i = 0; i < count; ++i) {
    float x = rng.range(b.x0, b.x1), y = rng.range(b.y0, b.y1), s = rng.range(20, 90);
    float a = rng.range(0, 6.28f);
    std::vector<float> p;
    for (int k = 0; k < 3; ++k) {
      // Vertices about 2.1 rad apart (about 120°), jittered by ±0.4, make an irregular triangle.
      float ak = a + float(k) * 2.1f + rng.range(-0.4f, 0.4f);
      float rk = s * rng.range(0.6f, 1.2f);
      p.push_back(x + std::cos(ak) * rk);
      // Stretched vertically by 1.4, so shards look tall.
      p.push_back(y + std::sin(ak) * rk * 1.4f);
    }
    polygon(cv, p, c, 1.2f);
    // The lit edge joins the first two vertices.
    line(cv, p[0], p[1], p[2], p[3], 2, with_alpha(edge, 0.8f), 1.2f, Mode::Add);
    glow(cv, x, y, s * 0.8f, edge, 0.06f);
  }
}

// A small glowing winged orb.
void wisp(Canvas& cv, float x, float y, float s, Col c) {
  // The large halo is laid down first, so the white core added later stays bright on top of it.
  glow(cv, x, y, 60 * s, c, 0.5f);
  ellipse(cv, x - 26 * s, y - 10 * s, 26 * s, 12 * s, with_alpha(kText, 0.5f), 3, Mode::Add);
  ellipse(cv, x + 26 * s, y - 10 * s, 26 * s, 12 * s, with_alpha(kText, 0.5f), 3, Mode::Add);
  circle(cv, x, y, 16 * s, kText, 2);
  glow(cv, x, y, 20 * s, kText, 0.4f);
}

// Where two glasses meet: a small star of light.
void spark(Canvas& cv, float x, float y, float r) {
  glow(cv, x, y, r * 1.5f, kText, 0.5f);
  // Four lines through the centre at 45° steps make an eight-pointed star.
  for (int k = 0; k < 4; ++k) {
    float a = kPi * float(k) / 4;
    line(cv, x - std::cos(a) * r, y - std::sin(a) * r, x + std::cos(a) * r, y + std::sin(a) * r, 3,
         with_alpha(kText, 0.7f), 2, Mode::Add);
  }
}

// A cry leaving a mouth at (x, y) towards angle `dir`: three widening arcs.
void cry_arcs(Canvas& cv, float x, float y, float dir, float r, Col c) {
  for (int i = 1; i <= 3; ++i) {
    const float ri = r * float(i), half = 0.45f;
    // Alpha falls with distance: for i = 1, 2, 3 the factor is 0.9, 0.6 and 0.3 of the colour's
    // alpha.
    shape(cv, {x - ri - 4, y - ri - 4, x + ri + 4, y + ri + 4}, with_alpha(c, c.a * (1.2f - 0.3f * float(i))), 1.5f,
          [&](float px, float py) {
            float a = std::atan2(py - y, px - x) - dir;
            // Folds the angle from `dir` into [−π, π] and takes its size, so the test is symmetric
            // about the direction.
            a = std::abs(std::remainder(a, 2 * kPi));
            // A ring band 5 px thick, intersected with a wedge of half-angle 0.45 rad. Multiplying
            // by ri turns the angular excess into pixels along the arc.
            return std::max(std::abs(len(px - x, py - y) - ri) - 2.5f, (a - half) * ri);
          }, Mode::Add);
  }
}

// A crow standing on a ledge at (x, ledge), feathers on end and beak wide open.
void crow(Canvas& cv, float x, float ledge, float s, Col c) {
  // The body's centre sits 40·s above the ledge. The legs later reach down to the ledge itself.
  const float bx = x, by = ledge - 40 * s;
  // Tail, body, and the ruffled feathers standing up along the back.
  polygon(cv, {bx - 30 * s, by, bx - 92 * s, by + 26 * s, bx - 86 * s, by + 36 * s, bx - 24 * s, by + 18 * s}, c, 1.2f);
  ellipse(cv, bx, by, 44 * s, 28 * s, c, 1.2f);
  for (int k = 0; k < 7; ++k) {
    // Seven feathers at angles from 1.05π to 1.77π, which with y pointing down fan across the
    // upper back.
    const float a = kPi * (1.05f + 0.12f * float(k));
    const float ex = bx + std::cos(a) * 40 * s, ey = by + std::sin(a) * 25 * s;
    polygon(cv, {ex - 7 * s, ey + 4 * s, ex + 7 * s, ey + 4 * s, ex + std::cos(a) * 26 * s, ey + std::sin(a) * 26 * s},
            c, 1.2f);
  }
  // Head thrown up, the beak open on a cry.
  const float hx = bx + 40 * s, hy = by - 30 * s;
  circle(cv, hx, hy, 18 * s, c, 1.2f);
  // Upper and lower beak halves are separate triangles, so a gap between them reads as the open
  // beak.
  polygon(cv, {hx + 10 * s, hy - 10 * s, hx + 46 * s, hy - 30 * s, hx + 14 * s, hy - 1 * s}, c, 1.2f);
  polygon(cv, {hx + 12 * s, hy + 3 * s, hx + 44 * s, hy + 6 * s, hx + 10 * s, hy + 12 * s}, c, 1.2f);
  circle(cv, hx + 4 * s, hy - 5 * s, 2.6f * s, kText, 1);
  for (float lx : {bx - 6 * s, bx + 10 * s}) line(cv, lx, by + 22 * s, lx + 4 * s, ledge, 3 * s, c, 1);
}

void pillar(Canvas& cv, float x, float top, float bottom, float w, Col c, Col lit) {
  // The shaft runs from top to bottom, with a capital and a base each 1.36 widths wide and 1.25
  // times brighter.
  rect(cv, x - w / 2, top, w, bottom - top, c, 0, 1);
  rect(cv, x - w / 2 - w * 0.18f, top, w * 1.36f, w * 0.3f, scale(c, 1.25f), 2, 1);
  rect(cv, x - w / 2 - w * 0.18f, bottom - w * 0.3f, w * 1.36f, w * 0.3f, scale(c, 1.25f), 2, 1);
  // A faint lit strip, added near the left edge of the shaft.
  rect(cv, x - w / 2 + w * 0.1f, top + w * 0.3f, w * 0.12f, bottom - top - w * 0.6f, with_alpha(lit, 0.25f), 0, 4,
       Mode::Add);
}

void banner(Canvas& cv, float x, float top, float w, float h, Col c, Col trim) {
  // The hem has a V notch w·0.35 deep, cut up from the bottom corners.
  polygon(cv, {x, top, x + w, top, x + w, top + h, x + w / 2, top + h - w * 0.35f, x, top + h}, c, 1.2f);
  line(cv, x - 10, top, x + w + 10, top, 8, trim, 1);
  circle(cv, x + w / 2, top + h * 0.4f, w * 0.2f, with_alpha(trim, 0.8f), 1.5f);
}

// ---------------------------------------------------------------------------------------------
// Room backgrounds.

void room_castle_balcony(Canvas& cv, Rng& rng) {
  // The room painters work in fixed 1920x1080 pixels. Their random draws run in code order from
  // the picture's own Rng.
  night_sky(cv, rng, hex(0x0A0D26), hex(0x21123A), hex(0x4A1E48));
  glow(cv, 960, 900, 700, kWine, 0.35f);
  moon(cv, 1470, 230, 95, kMoon);
  circle(cv, 1690, 330, 40, kLilac, 1.5f);
  glow(cv, 1690, 330, 80, kLilac, 0.2f);
  // Three clouds, each taking three draws here plus those inside cloud().
  for (int i = 0; i < 3; ++i) cloud(cv, rng.range(200, 1700), rng.range(300, 460), rng.range(160, 260), with_alpha(hex(0x2E1740), 0.6f), rng);
  castle_skyline(cv, rng, 760, 0.8f, hex(0x160B22), kGold);
  haze(cv, 720, 60, kRose, 0.08f);
  balustrade(cv, 760, hex(0x120A1C), hex(0x0C0714), 1);
  // Framing arches.
  rect(cv, 0, 0, 170, 1080, hex(0x0A0612), 0, 1);
  rect(cv, 1750, 0, 170, 1080, hex(0x0A0612), 0, 1);
  // −max(circle, 60 − y) is negative, and so painted, only outside the large circle or above row
  // 60. This leaves an arched opening. At x = 0 the circle's edge is at y ≈ 170, so the corners
  // are filled down to there, while the middle is filled only above row 60.
  shape(cv, {0, 0, 1920, 200}, hex(0x0A0612), 2, [](float x, float y) {
    return -std::max(sd_circle(x, y, 960, 1400, 1560), -(y - 60.0f));
  });
  motes(cv, {200, 100, 1700, 900}, 40, kRose, rng);
  vignette(cv, 0.55f);
}

void room_castle_bedroom(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x1C1024)}, {0.7f, hex(0x2A1533)}, {1.0f, hex(0x140A18)}});
  // Wall panels.
  for (int i = 0; i < 8; ++i) rect(cv, 80 + i * 230.0f, 120, 190, 600, with_alpha(hex(0x301A3A), 0.7f), 6, 2);
  // Window with the night outside.
  arch(cv, 1500, 170, 420, 650, hex(0x3A2046));
  arch(cv, 1500, 190, 380, 620, hex(0x1A1540));
  // max(arch, 560 − y) keeps only the part of the window opening below row 560, tinting the lower
  // pane.
  shape(cv, {1310, 190, 1690, 810}, hex(0x2E1A55), 2,
        [](float x, float y) { return std::max(sd_arch(x, y, 1500, 190, 380, 620), 560.0f - y); });
  moon(cv, 1560, 360, 58, kMoon);
  stars(cv, {1320, 200, 1680, 600}, 30, kMoon, rng);
  line(cv, 1500, 200, 1500, 810, 10, hex(0x3A2046), 1);
  line(cv, 1310, 520, 1690, 520, 10, hex(0x3A2046), 1);
  // Moonlight across the floor.
  polygon(cv, {1320, 810, 1690, 810, 1500, 1080, 720, 1080}, with_alpha(kLilac, 0.12f), 40, Mode::Add);
  rect(cv, 0, 840, 1920, 240, hex(0x170C1B), 0, 1);
  polygon(cv, {1330, 840, 1680, 840, 1450, 1080, 760, 1080}, with_alpha(kLilac, 0.1f), 40, Mode::Add);
  // Curtains.
  polygon(cv, {1260, 120, 1360, 120, 1330, 500, 1300, 880, 1230, 880}, hex(0x4A1230), 3);
  polygon(cv, {1640, 120, 1740, 120, 1770, 880, 1700, 880, 1670, 500}, hex(0x4A1230), 3);
  rect(cv, 1220, 100, 560, 30, kChromeGold, 8, 1);
  canopy_bed(cv, 150, 900, 720, hex(0x1E0F1E), hex(0x5A1E40), kRose);
  candle(cv, 980, 760, 1.2f);
  rect(cv, 930, 800, 100, 100, hex(0x1E0F1E), 4, 1);
  glow(cv, 980, 760, 240, kGold, 0.12f);
  motes(cv, {900, 200, 1700, 900}, 30, kLilac, rng);
  vignette(cv, 0.6f);
}

void room_city_gate(Canvas& cv, Rng& rng) {
  // A narrow bright band around 62% of the height is the glow of the horizon behind the wall.
  vgradient(cv, {{0.0f, hex(0x1A0B2E)}, {0.45f, hex(0x5A1E4A)}, {0.62f, hex(0xC8607A)}, {0.7f, hex(0x6A2448)}, {1.0f, hex(0x1A0A16)}});
  glow(cv, 960, 660, 420, kGold, 0.45f);
  stars(cv, {0, 0, 1920, 320}, 120, kMoon, rng);
  for (int i = 0; i < 4; ++i) cloud(cv, rng.range(100, 1800), rng.range(180, 420), rng.range(180, 300), with_alpha(hex(0x3A1440), 0.55f), rng);
  castle_skyline(cv, rng, 700, 0.6f, hex(0x2A1030), kGold);
  // The wall and its great gate.
  const Col wall = hex(0x160A1A);
  rect(cv, 0, 430, 1920, 650, wall, 0, 1);
  // Crenellations every 70 px along the top of the wall.
  for (float x = 0; x < 1920; x += 70) rect(cv, x, 405, 40, 30, wall, 0, 1);
  // Two gate towers, each with a lit window and a banner.
  for (float tx : {560.0f, 1360.0f}) {
    rect(cv, tx - 110, 240, 220, 840, hex(0x120816), 0, 1);
    for (int k = 0; k < 4; ++k) rect(cv, tx - 110 + float(k) * 60, 215, 40, 30, hex(0x120816), 0, 1);
    rect(cv, tx - 10, 330, 20, 44, kGold, 10, 1);
    glow(cv, tx, 352, 40, kGold, 0.3f);
    banner(cv, tx - 45, 420, 90, 220, hex(0x6A1838), kChromeGold);
  }
  // A dark frame arch first, then the lit opening 50 px lower and 80 px narrower inside it.
  arch(cv, 960, 420, 420, 660, hex(0x0C0510));
  arch(cv, 960, 470, 340, 610, hex(0xF0A070));
  glow_ellipse(cv, 960, 860, 300, 260, kGold, 0.5f);
  // Portcullis.
  for (float x = 800; x <= 1120; x += 40) line(cv, x, 470, x, 720, 8, hex(0x1A0C14), 1);
  for (float y = 520; y <= 720; y += 50) line(cv, 790, y, 1130, y, 6, hex(0x1A0C14), 1);
  // The road.
  polygon(cv, {880, 1080 - 2, 1040, 1078, 1600, 1080, 320, 1080}, hex(0x2A1418), 1);
  polygon(cv, {800, 1080, 1120, 1080, 1060, 900, 860, 900}, with_alpha(kGold, 0.18f), 20, Mode::Add);
  // Lanterns.
  for (float lx : {300.0f, 760.0f, 1160.0f, 1620.0f}) {
    line(cv, lx, 820, lx, 1080, 10, hex(0x0C0508), 1);
    circle(cv, lx, 810, 14, hex(0xFFD8A0), 1.5f);
    glow(cv, lx, 810, 60, kGold, 0.35f);
  }
  motes(cv, {400, 500, 1500, 1000}, 30, kGold, rng);
  vignette(cv, 0.5f);
}

void room_earth_buffet(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x2A1418)}, {0.6f, hex(0x4A2424)}, {1.0f, hex(0x1A0C0E)}});
  // Arched alcoves on the back wall.
  for (int i = 0; i < 5; ++i) {
    float cx = 200 + float(i) * 380;
    arch(cv, cx, 150, 240, 520, hex(0x5C2C2C));
    arch(cv, cx, 175, 200, 495, hex(0x22100F));
    glow(cv, cx, 420, 130, kGold, 0.08f);
  }
  // Chandelier.
  line(cv, 960, 0, 960, 160, 6, hex(0x120808), 1);
  ellipse(cv, 960, 180, 230, 26, hex(0x2A1410), 1.5f);
  // Seven candles 66 px apart, centred under the ring that hangs at x = 960.
  for (int i = 0; i < 7; ++i) candle(cv, 760 + float(i) * 66, 130, 0.8f);
  glow(cv, 960, 180, 480, kGold, 0.22f);
  // The long table.
  polygon(cv, {60, 700, 1860, 700, 1920, 840, 0, 840}, hex(0xE4C6B8), 1.2f);
  polygon(cv, {0, 840, 1920, 840, 1920, 1080, 0, 1080}, hex(0x5A1E30), 1.2f);
  for (float x = 0; x < 1920; x += 120) line(cv, x, 850, x + 30, 1080, 20, with_alpha(kDeep, 0.18f), 16);
  haze(cv, 770, 40, kGold, 0.1f);
  for (int i = 0; i < 8; ++i) {
    float x = 170 + float(i) * 225;
    ellipse(cv, x, 770, 70, 18, hex(0xF6EAE0), 1.2f);
    ellipse(cv, x, 770, 48, 11, hex(0xC88A5A), 1.2f);
    // Candles and goblets alternate between the plates.
    if (i % 2 == 0) candle(cv, x + 100, 690, 1);
    else goblet(cv, x + 100, 760, 1, hex(0x7A2A40), kRose);
  }
  // Fruit mounds and a cake.
  for (int i = 0; i < 10; ++i) circle(cv, 890 + rng.range(0, 140), 730 + rng.range(-10, 10), rng.range(12, 22), mix(kWine, kRose, rng.uniform()), 1.5f);
  motes(cv, {100, 100, 1800, 700}, 40, kGold, rng);
  vignette(cv, 0.55f);
}

void room_throne_room(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x260A14)}, {0.6f, hex(0x3A0F22)}, {1.0f, hex(0x12050C)}});
  // A round window high above the throne.
  circle(cv, 960, 200, 150, hex(0x4A1830), 2);
  circle(cv, 960, 200, 130, hex(0xF2B0C8), 2);
  // Lines through the window's centre at 45° steps form the tracery.
  for (int i = 0; i < 8; ++i) {
    float a = kPi * float(i) / 4;
    line(cv, 960 - std::cos(a) * 130, 200 - std::sin(a) * 130, 960 + std::cos(a) * 130, 200 + std::sin(a) * 130, 8, hex(0x4A1830), 1);
  }
  // Rays fan downwards between 0.3π and 0.7π.
  rays(cv, 960, 200, kPi * 0.3f, kPi * 0.7f, 9, 1100, kRose, 0.25f, rng);
  // Receding pillars.
  for (int i = 0; i < 4; ++i) {
    // Each pair of pillars further back is 20% narrower, shorter at both ends and darkened towards
    // kDeep.
    float s = 1 - float(i) * 0.2f;
    float off = 180 + float(i) * 150;
    float top = 80 + float(i) * 60, bottom = 1000 - float(i) * 80;
    pillar(cv, 960 - off - 160 * s, top, bottom, 90 * s, mix(hex(0x3D1224), kDeep, float(i) * 0.12f), kRose);
    pillar(cv, 960 + off + 160 * s, top, bottom, 90 * s, mix(hex(0x3D1224), kDeep, float(i) * 0.12f), kRose);
  }
  banner(cv, 560, 260, 110, 380, hex(0x6A1838), kChromeGold);
  banner(cv, 1250, 260, 110, 380, hex(0x6A1838), kChromeGold);
  // The carpet and the dais.
  polygon(cv, {900, 720, 1020, 720, 1260, 1080, 660, 1080}, hex(0x8A1E3C), 1.5f);
  line(cv, 900, 720, 660, 1080, 6, kChromeGold, 1);
  line(cv, 1020, 720, 1260, 1080, 6, kChromeGold, 1);
  rect(cv, 645, 645, 630, 90, hex(0x571C33), 4, 1);
  rect(cv, 700, 610, 520, 40, hex(0x6B2140), 4, 1);
  // The throne.
  glow(cv, 960, 470, 260, kGold, 0.35f);
  polygon(cv, {820, 610, 1100, 610, 1080, 360, 1010, 300, 960, 210, 910, 300, 840, 360}, hex(0x7D2A4C), 1.5f);
  polygon(cv, {860, 600, 1060, 600, 1045, 380, 960, 290, 875, 380}, hex(0x3A0F22), 1.5f);
  rect(cv, 800, 520, 60, 100, kChromeGold, 6, 1);
  rect(cv, 1060, 520, 60, 100, kChromeGold, 6, 1);
  circle(cv, 960, 330, 16, kGem, 1.5f);
  glow(cv, 960, 330, 40, kGemCore, 0.35f);
  motes(cv, {500, 150, 1420, 900}, 50, kRose, rng);
  vignette(cv, 0.55f);
}

void room_void(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x070310)}, {0.5f, hex(0x0E0719)}, {1.0f, hex(0x150A22)}});
  for (int i = 0; i < 6; ++i) {
    // The nebula colours cycle through three.
    Col c = i % 3 == 0 ? kGem : (i % 3 == 1 ? kWine : kViolet);
    glow_ellipse(cv, rng.range(200, 1700), rng.range(150, 900), rng.range(250, 500), rng.range(120, 260), c, rng.range(0.2f, 0.45f));
  }
  stars(cv, {0, 0, 1920, 1080}, 420, kMoon, rng);
  // A distant ring gate.
  ring(cv, 1380, 420, 170, 10, with_alpha(kRose, 0.8f), 2, Mode::Add);
  glow(cv, 1380, 420, 160, kGlow, 0.25f);
  ring(cv, 1380, 420, 130, 3, with_alpha(kGold, 0.5f), 1.5f, Mode::Add);
  // Floating islands of rock.
  for (int i = 0; i < 4; ++i) {
    float x = rng.range(200, 1700), y = rng.range(500, 950), s = rng.range(60, 160);
    polygon(cv, {x - s, y, x + s, y, x + s * 0.4f, y + s * 0.9f, x - s * 0.2f, y + s * 1.3f}, hex(0x120A1A), 1.5f);
    ellipse(cv, x, y, s, s * 0.12f, hex(0x2A1838), 1.5f);
    haze(cv, y, 2, kRose, 0.0f);
  }
  shards(cv, rng, 14, {100, 100, 1800, 1000}, hex(0x1A0E26), kRose);
  vignette(cv, 0.6f);
}

// ---------------------------------------------------------------------------------------------
// Title moods and the key art.

void title_garden(Canvas& cv, Rng& rng) {
  night_sky(cv, rng, hex(0x0D0611), hex(0x2A1040), hex(0x4A1E48));
  moon(cv, 1500, 230, 110, kMoon);
  // Hedge arches receding.
  for (int i = 0; i < 3; ++i) {
    // Each hedge row further back is 25% smaller and pulled towards the centre line at x = 960.
    float s = 1 - float(i) * 0.25f;
    Col c = mix(hex(0x0E1218), hex(0x22142E), float(i) * 0.35f);
    for (float cx : {380.0f, 1540.0f}) {
      float x = 960 + (cx - 960) * s;
      arch(cv, x, 300 + float(i) * 80, 420 * s, 780, c);
      arch(cv, x, 360 + float(i) * 80, 280 * s, 720, mix(hex(0x2A1040), hex(0x4A1E48), 0.5f));
    }
  }
  // The ground line: two sine waves around row 820.
  skyline(cv, hex(0x0A0E12), [](float x) { return 820 + 30 * std::sin(x * 0.01f) + 18 * std::sin(x * 0.037f); });
  // Glowing flowers along the path.
  for (int i = 0; i < 36; ++i) {
    float x = rng.range(0, 1920), y = rng.range(840, 1060);
    // Flowers lower in the frame are larger, scaled by y / 900 as a simple perspective.
    float r = rng.range(10, 26) * (y / 900);
    line(cv, x, y, x + rng.range(-6, 6), y + 60, 3, hex(0x0A1A14), 1);
    flower(cv, x, y, r, rng.uniform() < 0.5f ? kRose : kGold, hex(0xFFE2F4), 5, rng.range(0, 6));
  }
  motes(cv, {0, 300, 1920, 1000}, 70, kGold, rng);
  vignette(cv, 0.5f);
}

// One tier of a cake: a cylinder seen a little from above. `top` and `base` are the centre
// rows of its top and bottom ellipses, `ry` their half-height.
struct Tier {
  // Centre column, half-width, top and base rows of the ellipse centres, and the ellipses'
  // half-height.
  float cx, hw, top, base, ry;
  // The row of the nearer half of the ellipse centred on row `cy` at column x.
  float front(float x, float cy) const {
    // Clamping u makes columns beyond the tier's width return the centre row itself. At the middle
    // the result is cy + ry.
    const float u = std::clamp((x - cx) / hw, -1.0f, 1.0f);
    return cy + ry * std::sqrt(1 - u * u);
  }
};

// The chocolate side of a tier: round in the light of the sky behind it (darker towards its
// flanks and its foot, a soft sheen on the left, rims lit by the sunset) and shadowed under
// the icing's lip.
void tier_side(Canvas& cv, const Tier& t) {
  const Col dark = hex(0x1E0A16), body = hex(0x4A1D33), sheen = hex(0x6E3050), rim = hex(0xC66A98);
  const Box b{t.cx - t.hw, t.top, t.cx + t.hw, t.base + t.ry};
  // Unlike paint(), this bound takes no extra column, since the flank coverage below already
  // handles the edges.
  const int x0 = std::max(0, int(std::floor(b.x0))), x1 = std::min(cv.w, int(std::ceil(b.x1)));
  const int y0 = std::max(0, int(std::floor(b.y0))), y1 = std::min(cv.h, int(std::ceil(b.y1)) + 1);
  for (int y = y0; y < y1; ++y) {
    const float py = float(y) + 0.5f;
    for (int x = x0; x < x1; ++x) {
      const float px = float(x) + 0.5f;
      const float foot = t.front(px, t.base), lip = t.front(px, t.top);
      // The coverage is the product of four 1 px soft edges: above the foot curve, below the top
      // row, and inside each flank.
      const float k = clamp01(foot - py + 0.5f) * clamp01(py - t.top + 0.5f) *
                      clamp01(px - b.x0 + 0.5f) * clamp01(b.x1 - px + 0.5f);
      if (k <= 0) continue;
      // `round` is 1 at the middle column and 0 at the flanks, which shades the side as a
      // cylinder.
      const float u = (px - t.cx) / t.hw, round = std::sqrt(std::max(0.0f, 1 - u * u));
      // `down` runs from 0 at the lip curve to 1 at the foot. The 1 px floor keeps near-flat
      // columns from dividing by zero.
      const float down = clamp01((py - lip) / std::max(foot - lip, 1.0f));
      Col c = mix(dark, body, 0.3f + 0.7f * round);
      // A narrow Gaussian sheen centred at u = −0.5, left of the middle.
      c = mix(c, sheen, 0.75f * std::exp(-((u + 0.5f) / 0.1f) * ((u + 0.5f) / 0.1f)));
      c = mix(c, dark, 0.5f * smoothstep(0.55f, 1.0f, down));
      // Darkens the first 22 px under the lip, where the icing overhangs.
      c = mix(c, dark, 0.55f * (1 - smoothstep(0, 22, py - lip)));
      // Only the outermost 4.5% of the half-width takes the rim light.
      c = mix(c, rim, 0.85f * smoothstep(0.955f, 1.0f, std::abs(u)));
      put(cv.at(x, y), c, k, Mode::Over);
    }
  }
}

// The iced top of a tier: pink, paler towards the back where the sky lights it.
void tier_icing(Canvas& cv, const Tier& t) {
  const Col shade = hex(0xD77AA6), icing = hex(0xF5A9CB), light = hex(0xFFD9EA);
  // The shade ellipse is drawn 2 px wider and 1 px taller than the icing, so it shows as an
  // outline.
  ellipse(cv, t.cx, t.top, t.hw + 2, t.ry + 1, shade, 1.2f);
  ellipse(cv, t.cx, t.top - 1, t.hw - 2, t.ry - 1, icing, 1.5f);
  ellipse(cv, t.cx - t.hw * 0.1f, t.top - t.ry * 0.35f, t.hw * 0.8f, t.ry * 0.45f, with_alpha(light, 0.6f), 4);
}

// Icing running over a tier's lip in drops of the given lengths.
void icing_drips(Canvas& cv, const Tier& t, Rng& rng, float shortest, float longest) {
  const Col icing = hex(0xF5A9CB), shade = hex(0xD77AA6);
  // Drips are spaced by random steps of 22 to 40 px. Each one takes three more draws, for length
  // and width.
  for (float x = t.cx - t.hw + 10; x < t.cx + t.hw - 8; x += rng.range(22, 40)) {
    const float lip = t.front(x, t.top), l = rng.range(shortest, longest), w = rng.range(9, 15);
    line(cv, x, lip - 2, x, lip + l, w, shade, 1.2f);
    line(cv, x - 1, lip - 2, x - 1, lip + l - 2, w - 3, icing, 1.2f);
    // A small highlight near the bottom of each drip.
    circle(cv, x - w * 0.15f, lip + l - w * 0.2f, w * 0.16f, with_alpha(hex(0xFFE6F1), 0.8f), 1);
  }
}

// A row of piped icing pearls along the ellipse centred on row cy.
void icing_pearls(Canvas& cv, const Tier& t, float cy, float r) {
  // Pearls step 1.8 r, a little less than their diameter of 2 r, so neighbours overlap.
  for (float x = t.cx - t.hw + r; x <= t.cx + t.hw - r + 0.5f; x += r * 1.8f) {
    // Each pearl follows the near edge of the ellipse, raised by 0.2 r so it sits on it.
    const float y = t.front(x, cy) - r * 0.2f;
    circle(cv, x, y + r * 0.25f, r, hex(0xB85C88), 1.2f);
    circle(cv, x, y, r, hex(0xF7B4D1), 1.2f);
    circle(cv, x - r * 0.35f, y - r * 0.35f, r * 0.28f, with_alpha(hex(0xFFF1F7), 0.85f), 1);
  }
}

void lollipop(Canvas& cv, float cx, float cy, float r, float stick_x, float stick_y, Col candy) {
  line(cv, cx, cy, stick_x, stick_y, std::max(7.0f, r * 0.1f), hex(0xFFF1F7), 1.5f);
  circle(cv, cx, cy, r, candy, 1.5f);
  // Three white rings at 0.25, 0.5 and 0.75 of the radius make the swirl.
  for (int k = 0; k < 3; ++k) ring(cv, cx, cy, r * (0.25f + 0.25f * float(k)), r * 0.1f, hex(0xFFF1F7), 1.5f);
  glow(cv, cx - r * 0.3f, cy - r * 0.3f, r * 0.4f, kText, 0.25f);
}

// Rolling hills of cream under the curve top(x), glazed pale along their crests.
template <class T>
void cream_hills(Canvas& cv, Col c, Col glaze, T&& top) {
  skyline(cv, c, top);
  // The glaze has zero weight above the curve and ramps up over the first pixel below it. It then
  // decays as exp(−d/26): at d = 26 the weight is 0.45 × 0.37 ≈ 0.17.
  paint(cv, {0, 0, float(cv.w), float(cv.h)}, glaze, Mode::Over, [&](float x, float y) {
    const float d = y - top(x);
    return d < 0 ? 0.0f : 0.45f * std::exp(-d / 26) * clamp01(d);
  });
}

// A sugared gumdrop sitting on row `base`.
void gumdrop(Canvas& cv, float cx, float base, float r, Col c) {
  const float cy = base - r * 0.2f;
  ellipse(cv, cx + r * 0.15f, base, r * 1.15f, r * 0.22f, with_alpha(hex(0x6A1E48), 0.35f), 4);
  // max(ellipse, y − base) cuts the dome flat at the base row.
  shape(cv, {cx - r, cy - r, cx + r, base}, c, 1.5f,
        [&](float x, float y) { return std::max(sd_ellipse(x, y, cx, cy, r, r * 0.95f), y - base); });
  ellipse(cv, cx - r * 0.3f, cy - r * 0.45f, r * 0.32f, r * 0.2f, with_alpha(hex(0xFFF1F7), 0.55f), 3);
  for (int k = 0; k < 7; ++k) {
    // Angle steps of 2.4 rad along a widening spiral scatter seven sugar specks.
    const float a = float(k) * 2.4f, d = r * (0.25f + 0.08f * float(k));
    circle(cv, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.7f, 1.6f, with_alpha(hex(0xFFF6FA), 0.7f), 0.8f);
  }
}

// The candy mood: a sweet land at dusk, a great two-tier chocolate cake on its horizon. The
// empty gallery writes its texts on the cake's lower tier: from x 590 to 1680 and y 390 to 585
// only shaded chocolate is painted, so they read there in every language.
void title_candy(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x2A0E40)}, {0.22f, hex(0x5A2270)}, {0.42f, hex(0xB0508F)},
                 {0.62f, hex(0xF0A8C8)}, {1.0f, hex(0xF6C0D6)}});
  // Night comes down from the top: the first stars and a thin moon.
  stars(cv, {0, 0, 1920, 300}, 150, kMoon, rng);
  moon(cv, 1770, 105, 44, kMoon, 0.55f);
  // The sunset behind the cake.
  glow(cv, 1130, 380, 640, hex(0xFFC2DC), 0.4f);
  const float clouds[][3] = {{330, 210, 250}, {1000, 120, 210}, {1560, 250, 230}, {150, 520, 220}, {1830, 560, 200}};
  for (const auto& c : clouds) cloud(cv, c[0], c[1], c[2], with_alpha(hex(0xFFD6E8), 0.35f), rng);
  // Glossy gumballs floating in the sky, none where the cake will stand.
  for (int placed = 0, tries = 0; placed < 26 && tries < 200; ++tries) {
    const float x = rng.range(0, 1920), y = rng.range(0, 640), r = rng.range(8, 30);
    // Rejects spots over the cake's area (x 500 to 1760, below row 130).
    if (x > 500 && x < 1760 && y > 130) continue;
    ++placed;
    const Col c = mix(kGold, kRose, rng.uniform());
    circle(cv, x, y, r, with_alpha(c, 0.8f), 1.5f);
    circle(cv, x - r * 0.35f, y - r * 0.35f, r * 0.25f, with_alpha(kText, 0.8f), 1.5f);
  }
  // Far cream hills on both sides of the cake.
  cream_hills(cv, hex(0xD27AA6), hex(0xF8C4DA), [](float x) { return 610 + 42 * std::sin(x * 0.005f + 0.6f) + 18 * std::sin(x * 0.013f); });
  // Lollipops standing behind the cake.
  lollipop(cv, 660, 250, 52, 664, 420, hex(0xE98FC0));
  lollipop(cv, 1590, 170, 88, 1582, 420, kRose);

  // The cake on its plate.
  const Tier lower{1130, 590, 356, 640, 20}, upper{1130, 290, 214, 356, 10};
  ellipse(cv, 1130, 654, 700, 36, kChromeGold, 1.5f);
  ellipse(cv, 1130, 651, 690, 32, hex(0xF9D7E6), 1.5f);
  ellipse(cv, 1130, 646, 640, 22, hex(0xE9B3CC), 4);
  tier_side(cv, lower);
  // A raspberry ribbon round the lower tier, below where the texts stand, tied in a bow.
  for (float x = lower.cx - lower.hw; x < lower.cx + lower.hw; x += 1) {
    const float top = lower.front(x + 0.5f, 582), u = (x + 0.5f - lower.cx) / lower.hw;
    const float round = std::sqrt(std::max(0.0f, 1 - u * u));
    const Col band = mix(hex(0x2A0A1C), hex(0x7A1E4C), 0.35f + 0.65f * round);
    rect(cv, x, top, 1, 30, band, 0, 0.5f);
    rect(cv, x, top, 1, 3, with_alpha(kChromeGold, 0.35f + 0.5f * round), 0, 0.5f);
    rect(cv, x, top + 27, 1, 3, with_alpha(kChromeGold, 0.35f + 0.5f * round), 0, 0.5f);
  }
  {
    // At x = 1540 the curve gives about row 596, so the knot sits near row 611, on the ribbon.
    const float bx = 1540, by = lower.front(1540, 582) + 15;
    ellipse(cv, bx - 30, by - 2, 32, 18, hex(0xC8457E), 1.5f);
    ellipse(cv, bx + 30, by - 2, 32, 18, hex(0xC8457E), 1.5f);
    ellipse(cv, bx - 32, by - 6, 16, 7, hex(0xE97FAE), 3);
    ellipse(cv, bx + 28, by - 6, 16, 7, hex(0xE97FAE), 3);
    polygon(cv, {bx - 6, by, bx + 2, by, bx - 18, by + 48, bx - 32, by + 42}, hex(0xA8386A), 1.2f);
    polygon(cv, {bx - 2, by, bx + 6, by, bx + 30, by + 44, bx + 16, by + 50}, hex(0xA8386A), 1.2f);
    circle(cv, bx, by, 11, hex(0xE0649A), 1.2f);
  }
  // Drawing order sets the layering: base pearls, then the lower icing, then pearls on its lip.
  // The upper tier comes after, covering the middle of that icing.
  icing_pearls(cv, lower, lower.base, 9);
  tier_icing(cv, lower);
  icing_pearls(cv, lower, lower.top, 8);
  tier_side(cv, upper);
  tier_icing(cv, upper);
  icing_drips(cv, upper, rng, 12, 62);
  // Cream swirls and cherries on top.
  for (int i = 0; i < 7; ++i) {
    // Seven swirls evenly spread over 82% of the upper tier's half-width on each side.
    const float x = upper.cx - upper.hw * 0.82f + upper.hw * 1.64f * float(i) / 6;
    const float y = upper.top - upper.ry * 0.3f;
    for (int k = 0; k < 3; ++k) {
      const float r = 17 - 4.5f * float(k);
      circle(cv, x, y - 9 * float(k), r, hex(0xFFE6F0), 1.5f);
      circle(cv, x - r * 0.3f, y - 9 * float(k) - r * 0.35f, r * 0.35f, with_alpha(hex(0xFFFFFF), 0.6f), 2);
    }
    // Cherries go on the odd swirls only, which gives three.
    if (i % 2 == 1) {
      line(cv, x, y - 40, x + 12, y - 66, 3, hex(0x3A5A2A), 1);
      circle(cv, x, y - 34, 13, hex(0xC0173F), 1.3f);
      circle(cv, x - 4, y - 38, 3.5f, with_alpha(hex(0xFFE0E8), 0.9f), 1);
    }
  }
  // Sprinkles on the lower tier's icing, beside the upper tier.
  const Col sprinkle[] = {kGold, hex(0xB6A2F0), hex(0xFFF1F7), hex(0x8FD9C4), kGem};
  for (int i = 0; i < 70; ++i) {
    const float x = rng.range(lower.cx - lower.hw + 16, lower.cx + lower.hw - 16);
    // Skips sprinkles where the upper tier (plus 8 px) stands. A skipped sprinkle has already
    // consumed its x draw.
    if (std::abs(x - upper.cx) < upper.hw + 8) continue;
    const float y = lower.top + rng.range(-0.6f, 0.5f) * lower.ry, a = rng.range(0, kPi);
    line(cv, x - std::cos(a) * 4, y - std::sin(a) * 2, x + std::cos(a) * 4, y + std::sin(a) * 2, 3,
         sprinkle[rng.pick(5)], 0.8f);
  }

  // Near hills of strawberry cream, lollipops and gumdrops planted in them.
  lollipop(cv, 250, 470, 120, 240, 830, kRose);
  lollipop(cv, 455, 640, 62, 462, 860, hex(0xF2A0C4));
  lollipop(cv, 1815, 420, 100, 1826, 840, kRose);
  lollipop(cv, 1705, 705, 46, 1700, 880, hex(0xE98FC0));
  cream_hills(cv, hex(0xBE5A8C), hex(0xF4A6C8), [](float x) { return 742 + 30 * std::sin(x * 0.004f + 2) + 16 * std::sin(x * 0.011f); });
  const float drops[][3] = {{110, 900, 46}, {600, 880, 34}, {780, 960, 52}, {1010, 870, 28}, {1290, 930, 44},
                            {1480, 860, 30}, {1640, 980, 50}, {1880, 900, 36}, {360, 1010, 40}};
  const Col drop_colours[] = {kRose, kGold, hex(0xB6A2F0), hex(0xF08AB8), hex(0x8FD9C4)};
  // Drop colours cycle through the five.
  for (int i = 0; i < int(std::size(drops)); ++i) gumdrop(cv, drops[i][0], drops[i][1], drops[i][2], drop_colours[i % 5]);
  vignette(cv, 0.35f);
}

void title_glitch(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x10061C)}, {0.5f, hex(0x2A1040)}, {1.0f, hex(0x0D0611)}});
  sigil(cv, 960, 540, 320, kRose, 1, rng);
  figure(cv, 960, 1000, 620, {.long_hair = true, .cloak = true}, hex(0x0A0410), kGlow);
  // Slip whole bands of rows sideways and split their colour.
  std::vector<Col> row(std::size_t(cv.w));
  for (int b = 0; b < 16; ++b) {
    // A band starts on any row, is 4 to 33 rows tall, and is clipped at the bottom.
    int y0 = rng.pick(cv.h), hh = 4 + rng.pick(30);
    int shift = int(rng.range(-90, 90));
    for (int y = y0; y < std::min(cv.h, y0 + hh); ++y) {
      // The sideways shift wraps around. For example, shift = 30 and x = 10 read column (−20 mod
      // 1920) = 1900.
      for (int x = 0; x < cv.w; ++x) row[std::size_t(x)] = cv.at(((x - shift) % cv.w + cv.w) % cv.w, y);
      for (int x = 0; x < cv.w; ++x) {
        Col c = row[std::size_t(x)];
        // Split red and blue apart, keeping green so the fringes stay rose and violet.
        c.r = row[std::size_t(std::min(cv.w - 1, x + 8))].r;
        c.b = row[std::size_t(std::max(0, x - 8))].b;
        // Capping green at the mean of red and blue keeps the fringes from turning green.
        c.g = std::min(c.g, 0.5f * (c.r + c.b));
        cv.at(x, y) = c;
      }
    }
  }
  // Every third row is darkened by 22%, like scanlines.
  for (int y = 0; y < cv.h; y += 3) {
    for (int x = 0; x < cv.w; ++x) {
      Col& p = cv.at(x, y);
      p = scale(p, 0.78f);
    }
  }
  for (int i = 0; i < 40; ++i) rect(cv, rng.range(0, 1900), rng.range(0, 1070), rng.range(20, 200), rng.range(2, 8), with_alpha(i % 2 ? kGlow : kLilac, 0.5f), 0, 0.6f, Mode::Add);
  vignette(cv, 0.5f);
}

void title_surreal_poppy(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x1A0A2A)}, {0.6f, hex(0x6A2040)}, {1.0f, hex(0x2A0A18)}});
  moon(cv, 420, 260, 130, hex(0xF6D8C0));
  skyline(cv, hex(0x1C0A1A), [](float x) { return 760 + 40 * std::sin(x * 0.004f + 1) + 20 * std::sin(x * 0.013f); });
  for (int i = 0; i < 6; ++i) {
    float x = rng.range(200, 1800), top = rng.range(200, 700), r = rng.range(90, 220);
    float bend = rng.range(-120, 120);
    for (int k = 0; k < 20; ++k) {
      float t0 = float(k) / 20, t1 = float(k + 1) / 20;
      // The stem bends quadratically, most at its foot, and is drawn as 20 short segments.
      auto px = [&](float t) { return x + bend * t * t; };
      line(cv, px(t0), top + (1080 - top) * t0, px(t1), top + (1080 - top) * t1, 14, hex(0x14200F), 1.5f);
    }
    flower(cv, x, top, r, hex(0xD0304A), hex(0x1A0610), 4, rng.range(0, 1.5f));
    glow(cv, x, top, r * 1.4f, kGlow, 0.12f);
  }
  motes(cv, {0, 0, 1920, 1080}, 50, kRose, rng);
  vignette(cv, 0.5f);
}

void title_surreal_eyes(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x120822)}, {0.55f, hex(0x3A1650)}, {1.0f, hex(0x1A0A1E)}});
  for (int i = 0; i < 5; ++i) cloud(cv, rng.range(100, 1800), rng.range(300, 900), rng.range(200, 360), with_alpha(hex(0x4A2660), 0.6f), rng);
  eye(cv, 960, 430, 640, hex(0xF0E4F4), kGem, hex(0x1A0A22), 0.2f);
  for (int i = 0; i < 9; ++i) {
    float x = rng.range(100, 1820), y = rng.range(100, 1000);
    // Skips eyes that would overlap the large central eye, so the count of small eyes varies.
    if (std::abs(x - 960) < 420 && std::abs(y - 430) < 220) continue;
    eye(cv, x, y, rng.range(90, 200), hex(0xE8DCEC), mix(kGold, kRose, rng.uniform()), hex(0x1A0A22), rng.range(-1, 1));
  }
  motes(cv, {0, 0, 1920, 1080}, 40, kLilac, rng);
  vignette(cv, 0.55f);
}

void title_violet_blinds(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x1A0C28)}, {1.0f, hex(0x2A1038)}});
  // Slanted bars of light from the blinds.
  paint(cv, {0, 0, 1920, 1080}, hex(0xD8A0F0), Mode::Add, [](float x, float y) {
    // A slanted coordinate: bands repeat every 90 units of x/2 + y.
    float u = x * 0.5f + y;
    float band = std::fmod(u, 90.0f);
    // Each band is lit from 6 to 46 units, with 6-unit ramps at both ends.
    float k = smoothstep(0, 6, band) * (1 - smoothstep(46, 52, band));
    // The light fades out towards both sides and dims by up to 60% towards the bottom.
    float region = smoothstep(200, 700, x) * (1 - smoothstep(1500, 1900, x)) * (1 - smoothstep(600, 1080, y) * 0.6f);
    return 0.16f * k * region;
  });
  // The window and its blinds.
  rect(cv, 60, 140, 420, 560, hex(0x3A2050), 6, 1);
  for (float y = 150; y < 690; y += 28) rect(cv, 70, y, 400, 18, hex(0xE0B8F0), 3, 1);
  glow(cv, 270, 420, 300, hex(0xD8A0F0), 0.25f);
  // A chair and a plant in silhouette.
  polygon(cv, {1200, 1080, 1220, 700, 1420, 700, 1440, 1080, 1400, 1080, 1390, 860, 1250, 860, 1240, 1080}, hex(0x0E0616), 1.5f);
  rect(cv, 1180, 820, 280, 50, hex(0x0E0616), 10, 1.5f);
  rect(cv, 1660, 880, 120, 200, hex(0x0E0616), 10, 1.5f);
  for (int i = 0; i < 9; ++i) {
    float a = -kPi / 2 + rng.range(-1.1f, 1.1f);
    float l = rng.range(140, 300);
    ellipse(cv, 1720 + std::cos(a) * l / 2, 880 + std::sin(a) * l / 2, 18, l / 2, hex(0x0E0616), 1.5f);
  }
  rect(cv, 0, 1000, 1920, 80, hex(0x0C0612), 0, 1);
  motes(cv, {300, 100, 1500, 900}, 50, hex(0xE0C0F0), rng);
  vignette(cv, 0.5f);
}

void title_house_cloud(Canvas& cv, Rng& rng) {
  night_sky(cv, rng, hex(0x0D0820), hex(0x2A1448), hex(0x5A2A5A), 1.0f);
  moon(cv, 1600, 200, 70, kMoon, 0.45f);
  for (int i = 0; i < 5; ++i) cloud(cv, rng.range(0, 1920), rng.range(700, 1050), rng.range(260, 420), with_alpha(hex(0x3A2050), 0.7f), rng);
  cloud(cv, 900, 760, 520, hex(0xE6D0EA), rng);
  cloud(cv, 900, 790, 480, hex(0xC8A8D8), rng);
  // The house.
  const Col wall = hex(0x3A1A40), roof = hex(0x6A2448);
  rect(cv, 740, 470, 320, 240, wall, 4, 1);
  polygon(cv, {710, 480, 1090, 480, 900, 320}, roof, 1.5f);
  rect(cv, 980, 340, 36, 90, wall, 2, 1);
  smoke(cv, 998, 330, 260, kLilac, rng);
  rect(cv, 880, 600, 60, 110, hex(0x1A0A1E), 6, 1);
  for (float wx : {790.0f, 990.0f}) {
    rect(cv, wx - 30, 530, 60, 54, hex(0xFFD8A0), 4, 1);
    glow(cv, wx, 557, 60, kGold, 0.4f);
    line(cv, wx, 530, wx, 584, 4, wall, 1);
  }
  // A ladder dangling from the cloud.
  line(cv, 1180, 800, 1200, 1080, 6, hex(0x2A1420), 1);
  line(cv, 1230, 800, 1250, 1080, 6, hex(0x2A1420), 1);
  // The rungs shift by 1/14 px per row, the same slope as the rails (20 px over 280 rows), so they
  // meet both rails.
  for (float y = 830; y < 1080; y += 40) line(cv, 1180 + (y - 800) / 14, y, 1230 + (y - 800) / 14, y, 5, hex(0x2A1420), 1);
  vignette(cv, 0.5f);
}

void title_cosmic_trail(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x05020C)}, {0.6f, hex(0x160A2A)}, {1.0f, hex(0x2A1030)}});
  glow_ellipse(cv, 900, 500, 900, 220, kViolet, 0.4f);
  stars(cv, {0, 0, 1920, 1080}, 500, kMoon, rng);
  // The comet's trail: a long arc of soft light.
  for (int i = 0; i < 120; ++i) {
    float t = float(i) / 120;
    // A parabola from (200, 880) that ends at (1600, 520), exactly where the comet's head is drawn
    // next.
    float x = 200 + 1400 * t, y = 880 - 620 * t + 260 * t * t;
    glow(cv, x, y, 10 + 70 * (1 - t), mix(kRose, kGold, t), 0.05f + 0.1f * t);
  }
  glow(cv, 1600, 520, 60, kText, 0.8f);
  circle(cv, 1600, 520, 14, kText, 2);
  // Planets.
  circle(cv, 420, 280, 90, hex(0x4A1E5A), 1.5f);
  shape(cv, {330, 190, 510, 370}, hex(0x8A4A9A), 2, [](float x, float y) {
    // max(planet, −offset circle) lights only the part of the planet outside a circle shifted up
    // and right, a crescent.
    return std::max(sd_circle(x, y, 420, 280, 90), -sd_circle(x, y, 450, 250, 90));
  });
  ring(cv, 420, 280, 140, 6, with_alpha(kGold, 0.6f), 2, Mode::Add);
  circle(cv, 1500, 900, 40, hex(0x6A2448), 1.5f);
  skyline(cv, hex(0x0A0610), [](float x) { return 990 + 30 * std::sin(x * 0.003f) + 12 * std::sin(x * 0.02f); });
  vignette(cv, 0.5f);
}

void title_smoking(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x0A0410)}, {0.7f, hex(0x220A22)}, {1.0f, hex(0x3A0F28)}});
  glow(cv, 1300, 700, 500, kWine, 0.5f);
  for (int i = 0; i < 5; ++i) smoke(cv, 1150 + rng.range(-40, 40), 620, rng.range(500, 700), i % 2 ? kRoseMuted : kLilac, rng);
  figure(cv, 1180, 1120, 900, {.long_hair = true}, hex(0x06020A), kGlow, 0.8f);
  // Ember at the tip of a long holder.
  line(cv, 1190, 650, 1290, 620, 5, hex(0x06020A), 1);
  circle(cv, 1292, 619, 5, kGold, 1.5f);
  glow(cv, 1292, 619, 40, kGold, 0.6f);
  // A shuttered window on the left.
  arch(cv, 380, 200, 360, 620, hex(0x1A0A20));
  arch(cv, 380, 220, 320, 600, hex(0x3A1A4A));
  for (float y = 330; y < 820; y += 36) line(cv, 220, y, 540, y, 12, hex(0x1A0A20), 1);
  motes(cv, {600, 100, 1800, 900}, 30, kRoseMuted, rng);
  vignette(cv, 0.6f);
}

void title_gold(Canvas& cv, Rng& rng) {
  vgradient(cv, {{0.0f, hex(0x2A1020)}, {0.5f, hex(0x5A2A2A)}, {1.0f, hex(0x1A0A12)}});
  rays(cv, 960, 440, 0, 2 * kPi, 26, 1300, kGold, 0.3f, rng);
  glow(cv, 960, 440, 360, kGold, 0.55f);
  ring(cv, 960, 440, 300, 10, with_alpha(kChromeGold, 0.9f), 2);
  ring(cv, 960, 440, 260, 3, with_alpha(kGold, 0.7f), 1.5f, Mode::Add);
  sigil(cv, 960, 440, 220, kGold, 0.8f, rng);
  for (int i = 0; i < 80; ++i) {
    float x = rng.range(0, 1920), y = rng.range(0, 1080);
    polygon(cv, {x, y - 10, x + 4, y, x, y + 10, x - 4, y}, with_alpha(kGold, rng.range(0.3f, 1.0f)), 1, Mode::Add);
  }
  motes(cv, {0, 0, 1920, 1080}, 60, kGold, rng);
  vignette(cv, 0.55f);
}

void title_key_art(Canvas& cv, Rng& rng) {
  night_sky(cv, rng, hex(0x0D0611), hex(0x2A1040), hex(0x6A2448));
  moon(cv, 1320, 380, 260, hex(0xF2E4F0));
  glow(cv, 1320, 380, 520, kRose, 0.18f);
  // The castle on its cliff.
  skyline(cv, hex(0x160A1E), [](float x) { return 640 + 120 * std::exp(-std::pow((x - 1320) / 300, 2.0f)) * -1 + 60 * std::sin(x * 0.005f); });
  const Col castle = hex(0x120818);
  for (int i = 0; i < 6; ++i) {
    // Tower heights vary from 60 to 300 px. Each tower extends 160 px below row 520, into the
    // cliff.
    float x = 1110 + float(i) * 84, th = 180 + 120 * std::sin(float(i) * 1.7f + 1), tw = 56;
    rect(cv, x - tw / 2, 520 - th, tw, th + 160, castle, 0, 1);
    polygon(cv, {x - tw * 0.65f, 522 - th, x + tw * 0.65f, 522 - th, x, 520 - th - 90}, castle, 1);
    rect(cv, x - 4, 540 - th * 0.6f, 8, 14, kGold, 3, 1);
    glow(cv, x, 547 - th * 0.6f, 20, kGold, 0.3f);
  }
  // Foreground cliff and the heroine looking up at it.
  skyline(cv, hex(0x07030A), [](float x) { return 860 - 180 * std::exp(-std::pow((x - 420) / 380, 2.0f)) + 20 * std::sin(x * 0.02f); });
  figure(cv, 430, 690, 300, {.long_hair = true, .cloak = true, .lean = 0.03f}, hex(0x07030A), kRose);
  haze(cv, 820, 80, kRose, 0.1f);
  motes(cv, {0, 200, 1920, 1000}, 60, kRose, rng);
  vignette(cv, 0.5f);
}

// The title overlay: an ornate, softly edged panel with a crest and three buttons laid out on
// the title screen's hot regions (in the overlay's own pixels).
void title_overlay(Canvas& cv, Rng& rng) {
  const float W = float(cv.w), H = float(cv.h);
  // Clears to fully transparent, whatever fill the canvas was made with.
  for (Col& p : cv.px) p = {0, 0, 0, 0};
  // Layout figures are given for a 614x913 sheet. sx and sy scale the button regions to the actual
  // size.
  const float sx = W / 614.0f, sy = H / 913.0f;
  // Panel: a tall cut-corner shape whose alpha fades out over its outer band.
  const float px0 = 20, py0 = 20, px1 = W - 20, py1 = H - 20;
  for (int y = 0; y < cv.h; ++y) {
    for (int x = 0; x < cv.w; ++x) {
      float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
      // A rounded box with a 20 px margin and a corner radius of 90.
      float d = sd_box(fx, fy, W / 2, H / 2, (px1 - px0) / 2, (py1 - py0) / 2, 90);
      // Alpha rises over 60 px inside the edge, is smoothstepped, and is capped at 0.92.
      float a = clamp01(-d / 60.0f);
      a = a * a * (3 - 2 * a) * 0.92f;
      float t = fy / H;
      Col c = mix(hex(0x241027), hex(0x0D0714), t);
      cv.at(x, y) = {c.r, c.g, c.b, a};
    }
  }
  // Inner glow and an ornamental frame line.
  glow(cv, W / 2, 230, 260, kGlow, 0.18f);
  shape(cv, {40, 40, W - 40, H - 40}, with_alpha(kEdge, 0.55f), 1.2f, [&](float x, float y) {
    return std::abs(sd_box(x, y, W / 2, H / 2, W / 2 - 62, H / 2 - 62, 50)) - 1.5f;
  });
  shape(cv, {40, 40, W - 40, H - 40}, with_alpha(kEdgeInner, 0.7f), 1.2f, [&](float x, float y) {
    return std::abs(sd_box(x, y, W / 2, H / 2, W / 2 - 74, H / 2 - 74, 42)) - 1.0f;
  });
  // A moonlit castle behind the crest, fading into the panel.
  glow_ellipse(cv, W / 2, 470, 300, 90, kGlow, 0.12f);
  {
    // A separate Rng seeded from a fixed name, so the towers are the same in every overlay and
    // take no draws from the picture's own Rng.
    Rng towers(name_seed("overlay towers"));
    const Col stone = hex(0x12081A, 0.9f);
    for (int i = 0; i < 9; ++i) {
      float x = 150 + float(i) * 50 + towers.range(-10, 10);
      // Towers are tallest near the middle (a Gaussian 110 px wide), plus up to 24 px of jitter.
      float th = 40 + 60 * std::exp(-std::pow((x - W / 2) / 110, 2.0f)) + towers.range(0, 24);
      rect(cv, x - 14, 560 - th, 28, th, stone, 0, 1);
      polygon(cv, {x - 18, 561 - th, x + 18, 561 - th, x, 560 - th - 34}, stone, 1);
      if (i % 2 == 0) {
        rect(cv, x - 3, 575 - th * 0.7f, 6, 9, kGold, 2, 1);
        glow(cv, x, 579 - th * 0.7f, 10, kGold, 0.3f);
      }
    }
    rect(cv, 110, 530, W - 220, 36, stone, 0, 1);
  }
  // The crest: a crescent moon over a gem between two fans of feathers, no letters.
  const float cx = W / 2, cy = 200;
  glow(cv, cx + 30, cy, 110, kMoon, 0.25f);
  moon(cv, cx, cy, 90, hex(0xF2E4F0), 0.42f);
  for (int side : {-1, 1}) {
    const float s = float(side);
    for (int k = 0; k < 7; ++k) {
      // Seven feathers per side, from 0.12 to 0.9 rad, each 22 px shorter than the last (230 down
      // to 98).
      float a = 0.12f + float(k) * 0.13f;
      float l = 230 - float(k) * 22;
      float bx = cx + s * 60, by = cy + 60;
      float ex = bx + s * std::cos(a) * l, ey = by - std::sin(a) * l;
      Col fc = mix(kChromeGold, kRose, float(k) / 7);
      line(cv, bx, by, ex, ey, 16 - float(k) * 1.2f, with_alpha(fc, 0.9f), 1.2f);
      line(cv, bx, by, ex, ey, 2, with_alpha(kText, 0.35f), 1, Mode::Add);
    }
  }
  polygon(cv, {cx, cy + 40, cx + 34, cy + 90, cx, cy + 150, cx - 34, cy + 90}, kGem, 1.5f);
  polygon(cv, {cx, cy + 58, cx + 16, cy + 90, cx, cy + 124, cx - 16, cy + 90}, kGemCore, 1.5f);
  glow(cv, cx, cy + 92, 60, kGlow, 0.35f);
  // A thin rule above and below where the subtitle sits.
  line(cv, cx - 220, 330, cx + 220, 330, 2, with_alpha(kChromeGold, 0.8f), 1);
  line(cv, cx - 220, 395, cx + 220, 395, 2, with_alpha(kChromeGold, 0.8f), 1);
  circle(cv, cx - 230, 330, 5, kGem, 1.2f);
  circle(cv, cx + 230, 330, 5, kGem, 1.2f);
  circle(cv, cx - 230, 395, 5, kGem, 1.2f);
  circle(cv, cx + 230, 395, 5, kGem, 1.2f);
  // The three buttons, each inside its hot region.
  struct Region {
    float top, height;
  };
  // Button regions as (top, height) in sheet pixels, scaled by sy. At 614x913 they are used as
  // they stand.
  const Region regions[3] = {{493, 128}, {616, 124}, {735, 125}};
  for (int i = 0; i < 3; ++i) {
    // Rounded to whole pixels so each button lines up with its scaled region.
    float left = std::round(56 * sx), width = std::round(510 * sx);
    float top = std::round(regions[i].top * sy), height = std::round(regions[i].height * sy);
    // The visible button is inset 14 px sideways and 16 px vertically inside its region.
    float bx = left + 14, by = top + 16, bw = width - 28, bh = height - 32;
    float bcx = bx + bw / 2, bcy = by + bh / 2;
    auto cut = [&](float x, float y, float inset) {
      float hw = bw / 2 - inset, hh = bh / 2 - inset;
      float dx = std::abs(x - bcx), dy = std::abs(y - bcy);
      float box = std::max(dx - hw, dy - hh);
      // The distance to a 45° line that cuts each corner 26 px along both sides. Taking the max
      // with the box gives an octagon.
      float corner = (dx + dy - (hw + hh - 26)) * 0.7071f;
      return std::max(box, corner);
    };
    shape(cv, {bx, by + 10, bx + bw, by + bh + 10}, with_alpha(hex(0x050108), 0.6f), 8,
          [&](float x, float y) { return cut(x, y - 10, 0); });
    // Surface gradient.
    paint(cv, {bx, by, bx + bw, by + bh}, kWineDark, Mode::Over, [&](float x, float y) {
      return clamp01(0.5f - cut(x, y, 0));
    });
    paint(cv, {bx, by, bx + bw, by + bh}, kWine, Mode::Over, [&](float x, float y) {
      // A lighter layer, inset 2 px, that fades from 80% at the top to nothing at the bottom.
      return clamp01(0.5f - cut(x, y, 2)) * (1 - (y - by) / bh) * 0.8f;
    });
    // abs(cut) − 1 is an outline 2 px thick around the edge, inset 1 px.
    shape(cv, {bx, by, bx + bw, by + bh}, kEdge, 1.0f, [&](float x, float y) { return std::abs(cut(x, y, 1)) - 1.0f; });
    shape(cv, {bx, by, bx + bw, by + bh}, with_alpha(kChromeGold, 0.7f), 1.0f,
          [&](float x, float y) { return std::abs(cut(x, y, 8)) - 0.6f; });
    // Gems at both ends.
    for (float gx : {bx + 40, bx + bw - 40}) {
      polygon(cv, {gx, bcy - 12, gx + 9, bcy, gx, bcy + 12, gx - 9, bcy}, kGem, 1.2f);
      circle(cv, gx, bcy, 3, kGemCore, 1);
    }
    // The symbol: play, gear, or the door out.
    const Col sym = kText;
    glow(cv, bcx, bcy, 60, kGlow, 0.16f);
    if (i == 0) {
      polygon(cv, {bcx - 20, bcy - 28, bcx + 30, bcy, bcx - 20, bcy + 28}, sym, 1.5f);
    } else if (i == 1) {
      shape(cv, {bcx - 36, bcy - 36, bcx + 36, bcy + 36}, sym, 1.3f, [&](float x, float y) {
        float a = std::atan2(y - bcy, x - bcx);
        // cos(8a) gives eight teeth. The radius steps between 24 and 31 px, and the 10 px hole is
        // cut by max with 10 − d.
        float teeth = 0.5f + 0.5f * std::cos(a * 8);
        float r = 24 + 7 * smoothstep(0.35f, 0.65f, teeth);
        float d = len(x - bcx, y - bcy);
        return std::max(d - r, 10 - d);
      });
    } else {
      rect(cv, bcx - 26, bcy - 32, 34, 64, sym, 3, 1.3f);
      rect(cv, bcx - 20, bcy - 26, 22, 52, kWineDark, 2, 1.3f);
      polygon(cv, {bcx - 20, bcy - 26, bcx - 2, bcy - 18, bcx - 2, bcy + 32, bcx - 20, bcy + 26}, sym, 1.2f);
      line(cv, bcx + 12, bcy, bcx + 40, bcy, 5, sym, 1.2f);
      polygon(cv, {bcx + 34, bcy - 10, bcx + 46, bcy, bcx + 34, bcy + 10}, sym, 1.2f);
    }
  }
  // The motes are the last use of the picture's Rng.
  motes(cv, {60, 60, W - 60, 480}, 20, kRose, rng);
}

// ---------------------------------------------------------------------------------------------
// Story illustrations: a backdrop by chapter, then the motif the name speaks of.

struct Palette {
  // Three sky stops, a light colour for rims and glows, and an accent colour.
  Col sky_top, sky_mid, sky_low, light, accent;
};

// Each pattern found overrides the default palette; a later one wins if a name holds several.
Palette chapter_palette(std::string_view name, Rng& rng) {
  Palette p{kNight, kDusk, kWine, kRose, kGold};
  if (has(name, "p01_")) p = {hex(0x2A1418), hex(0x5A2A2A), hex(0x8A4A3A), kGold, kRose};
  if (has(name, "p02_")) p = {hex(0x14122A), hex(0x3A2E5A), hex(0x6A5A8A), kLilac, kGold};
  if (has(name, "p03_")) p = {hex(0x120822), hex(0x2A1040), hex(0x4A1E48), kRose, kGold};
  if (has(name, "p04_")) p = {hex(0x0E0A1E), hex(0x261A3E), hex(0x3A1E48), hex(0xC8D0F0), kRose};
  if (has(name, "p05_")) p = {hex(0x0A0618), hex(0x20103A), hex(0x3A1650), kGem, kRose};
  if (has(name, "p06_")) p = {hex(0x200A18), hex(0x4A1430), hex(0x7A2A40), kGold, kGlow};
  // Each picture drifts a little in hue.
  float k = rng.range(-0.12f, 0.12f);
  p.sky_mid = mix(p.sky_mid, k > 0 ? kWine : kViolet, std::abs(k));
  return p;
}

struct Disc {
  float x, y, r;
};

// The chapter's backdrop; returns the moon it hung in the sky, if any.
std::optional<Disc> backdrop(Canvas& cv, std::string_view name, const Palette& p, Rng& rng) {
  // The gradient's middle stop is at 55%.
  vgradient(cv, {{0.0f, p.sky_top}, {0.55f, p.sky_mid}, {1.0f, p.sky_low}});
  // `kind` is drawn for every name, p02 included, so every backdrop takes this one draw at this
  // point.
  const int kind = rng.pick(4);
  // p02 names get an archive (kind 1), a road of souls (kind 2) or a registry of columns (kind 0
  // or 3). Other names get a moon and castle (0), arches (1), rays (2) or nebulae (3).
  if (has(name, "p02_") && kind == 1) {
    // The registry's archive: walls of drawers under hanging lamps.
    for (int col = 0; col < 12; ++col) {
      for (int row = 0; row < 9; ++row) {
        float x = float(col) * 165 + 10, y = float(row) * 95 + 20;
        // Drawer fronts darken in a cycle of three, which breaks up the grid.
        rect(cv, x, y, 150, 80, mix(p.sky_mid, kDeep, 0.35f + 0.05f * float((col + row) % 3)), 4, 1.2f);
        rect(cv, x + 60, y + 36, 30, 8, with_alpha(p.accent, 0.7f), 3, 1);
      }
    }
    for (float lx : {380.0f, 960.0f, 1540.0f}) {
      line(cv, lx, 0, lx, 200, 4, kDeep, 1);
      polygon(cv, {lx - 40, 200, lx + 40, 200, lx + 60, 240, lx - 60, 240}, hex(0x2A1A30), 1.2f);
      glow(cv, lx, 250, 260, p.accent, 0.3f);
    }
    rect(cv, 0, 880, 1920, 200, mix(p.sky_top, kDeep, 0.5f), 0, 1);
  } else if (has(name, "p02_") && kind == 2) {
    // A line of souls drifting along a pale road towards a far gate.
    glow_ellipse(cv, 960, 420, 700, 200, p.light, 0.25f);
    arch(cv, 960, 250, 160, 260, hex(0xF0E8F8));
    glow(cv, 960, 420, 140, kText, 0.4f);
    polygon(cv, {930, 520, 990, 520, 1500, 1080, 420, 1080}, with_alpha(p.light, 0.25f), 10, Mode::Add);
    for (int i = 0; i < 14; ++i) {
      float t = float(i) / 14;
      // Souls spread along a sine path and grow quadratically as they come nearer, towards the
      // bottom.
      float y = 540 + 520 * t * t, x = 960 + std::sin(float(i) * 1.7f) * 260 * t;
      wisp(cv, x, y, 0.25f + 0.9f * t * t, p.light);
    }
  } else if (has(name, "p02_")) {
    // The afterlife's registry: endless columns and floating paper.
    for (int i = 0; i < 9; ++i) {
      float x = 60 + float(i) * 230 + rng.range(-20, 20);
      pillar(cv, x, 0, 1080, 70, mix(p.sky_mid, kDeep, 0.5f), p.light);
    }
    haze(cv, 820, 120, p.light, 0.12f);
    for (int i = 0; i < 18; ++i) {
      float x = rng.range(0, 1920), y = rng.range(0, 800), a = rng.range(-0.6f, 0.6f);
      float c = std::cos(a), s = std::sin(a);
      polygon(cv, {x, y, x + 50 * c, y + 50 * s, x + 50 * c - 36 * s, y + 50 * s + 36 * c, x - 36 * s, y + 36 * c},
              with_alpha(hex(0xE8E0F0), 0.5f), 1.2f);
    }
  } else if (kind == 0) {
    stars(cv, {0, 0, 1920, 600}, 200, kMoon, rng);
    // The draws run last argument first, the order these pictures were first painted in.
    const float crescent = rng.uniform() < 0.5f ? 0.4f : 0;
    const float r = rng.range(60, 110), y = rng.range(150, 300), x = rng.range(1200, 1700);
    moon(cv, x, y, r, kMoon, crescent);
    castle_skyline(cv, rng, rng.range(700, 800), 0.7f, mix(p.sky_top, kDeep, 0.4f), p.accent);
    // Only this branch reports its moon, so that toast() can pair a second moon with it.
    return Disc{x, y, r};
  } else if (kind == 1) {
    for (int i = 0; i < 5; ++i) {
      float cx = 200 + float(i) * 380;
      arch(cv, cx, 120, 260, 800, mix(p.sky_mid, kDeep, 0.3f));
      arch(cv, cx, 150, 210, 770, mix(p.sky_low, p.light, 0.15f));
    }
    rect(cv, 0, 860, 1920, 220, mix(p.sky_top, kDeep, 0.5f), 0, 1);
  } else if (kind == 2) {
    glow(cv, rng.range(500, 1400), rng.range(300, 600), 500, p.light, 0.3f);
    rays(cv, rng.range(400, 1500), -100, kPi * 0.25f, kPi * 0.75f, 10, 1400, p.light, 0.18f, rng);
    skyline(cv, mix(p.sky_top, kDeep, 0.5f), [&](float x) { return 880 + 40 * std::sin(x * 0.004f); });
  } else {
    for (int i = 0; i < 4; ++i)
      glow_ellipse(cv, rng.range(200, 1700), rng.range(200, 800), rng.range(300, 500), rng.range(150, 250),
                   i % 2 ? p.accent : p.light, 0.18f);
    stars(cv, {0, 0, 1920, 1080}, 220, kMoon, rng);
  }
  return std::nullopt;
}

// Names not listed get a plain style.
FigureStyle style_for(std::string_view who) {
  FigureStyle s;
  // The comma operator runs both assignments under one condition.
  if (who == "gorou") s.horns = true, s.cloak = true;
  if (who == "clerk") s.hat = true;
  if (who == "nyxara") s.long_hair = true, s.crown = false;
  if (who == "lira") s.long_hair = true;
  if (who == "nemi") s.long_hair = false, s.cloak = true;
  if (who == "kuro") s.cloak = true;
  return s;
}

// One illustration in the making: the chapter's palette over its backdrop, the side its subject
// leans to, the framing of its cast, and whether its motif placed figures of its own.
struct Shot {
  // References: the canvas and the Rng must outlive the Shot.
  Canvas& cv;
  std::string_view name;
  Rng& rng;
  Palette p;
  std::optional<Disc> sky_moon;  // the one the backdrop hung, if any
  Col dark = hex(0x07030A);
  float side = 1;
  int framing = 0;  // centred, on a third, close up or seen from afar
  bool figures_drawn = false;

  // The palette takes one draw, then the backdrop, then `side` and `framing` one draw each. This
  // order fixes every picture's content.
  Shot(Canvas& canvas, std::string_view picture, Rng& r)
      : cv(canvas), name(picture), rng(r), p(chapter_palette(picture, r)) {
    sky_moon = backdrop(cv, name, p, rng);
    side = rng.uniform() < 0.5f ? -1.0f : 1.0f;
    // 0 is centred, 1 on a third, 2 close up, 3 seen from afar.
    framing = rng.pick(4);
  }
  bool named(std::string_view word) const { return has(name, word); }

  // The named characters standing in a row, posed by what the picture's name says they do.
  void cast(std::initializer_list<std::string_view> who) {
    int n = int(who.size()), i = 0;
    float centre = 960, spread = 520, zoom = 1, foot = 1100;
    // On a third, a single figure moves 330 px towards `side`.
    if (framing == 1) centre = 960 + side * 330;
    // Close up, figures are 1.45 times larger with feet at row 1480, below the frame, so they are
    // cropped.
    if (framing == 2) zoom = 1.45f, foot = 1480, spread = 700;
    if (framing == 3) {
      zoom = 0.6f, foot = 1010, spread = 300;
      // Seen from afar, a ground line and haze are drawn before the smaller figures.
      skyline(cv, mix(p.sky_top, kDeep, 0.6f), [](float x) { return 1000 + 14 * std::sin(x * 0.006f); });
      haze(cv, 990, 40, p.light, 0.1f);
    }
    // With more than one figure, the third framing stays centred.
    if (framing == 1 && n > 1) centre = 960;
    for (std::string_view w : who) {
      // Figures are spaced evenly around the centre. Two at spread 520 stand at 700 and 1220.
      // Three or more close up to 80% of the spread.
      float x = centre + (float(i) - float(n - 1) / 2) * spread * (n > 2 ? 0.8f : 1.0f);
      float h = (w == "gorou" ? 820 : 720) * zoom;
      FigureStyle st = style_for(w);
      if (named("regal")) st.crown = true;
      // Each figure leans towards the middle. Of two, the first gets +0.01 and the second −0.01.
      st.lean = (float(i) - float(n - 1) / 2) * -0.02f;
      // A pair face each other. A single figure faces `side`.
      st.facing = n > 1 ? (i == 0 ? 1.0f : -1.0f) : side;
      // Raise takes precedence over Reach. Only the fallback branch draws from the Rng, so a
      // name's words decide how many draws the cast consumes.
      if (named("climax") || named("refuse"))
        st.pose = Pose::Raise;
      else if (named("touch") || named("truth") || named("accept") || named("explain") || named("comparing") ||
               named("enters"))
        st.pose = Pose::Reach;
      else
        st.pose = rng.uniform() < 0.5f ? Pose::Hold : Pose::Down;
      figure(cv, x, foot, h, st, dark, p.light);
      ++i;
    }
    // Set here, so a motif that calls cast() is not given a second cast by finish().
    figures_drawn = true;
  }

  // The characters the name mentions (or one or two at random), unless the motif placed its own.
  void finish() {
    if (!figures_drawn) {
      std::vector<std::string_view> who;
      // Names are taken in the order of this list, not their order in the picture's name, and at
      // most the first two are cast.
      for (std::string_view w : {"clerk", "gorou", "nyxara", "lira", "nemi", "kuro"})
        if (named(w)) who.push_back(w);
      // With no name found, one draw chooses between nyxara and lira.
      if (who.empty()) who.push_back(rng.uniform() < 0.5f ? "nyxara" : "lira");
      // When one name was found, a 35% chance adds lira as a partner. The draw is taken only in
      // that case.
      if (who.size() == 1 && rng.uniform() < 0.35f) who.push_back("lira");
      if (who.size() == 1) cast({who[0]});
      else cast({who[0], who[1]});
    }
    // Motes and the vignette are added to every illustration, including those whose motif drew its
    // own figures.
    motes(cv, {0, 0, 1920, 1080}, 40, p.light, rng);
    vignette(cv, 0.55f);
  }
};

// Illustration motifs, each painted over its shot's backdrop.

void desk(Shot& s) {
  // A hat is drawn for clerk and for chapter p02 names.
  figure(s.cv, 960 + s.side * 380, 900, 640, {.hat = s.named("clerk") || s.named("p02")}, s.dark, s.p.light);
  rect(s.cv, 200, 780, 1520, 300, hex(0x1E0F1E), 10, 1);
  rect(s.cv, 180, 760, 1560, 30, hex(0x3A1A2A), 6, 1);
  open_book(s.cv, 960 - s.side * 120, 640, 1.1f, hex(0xF0E4D8), hex(0x5A3A50));
  glow(s.cv, 960 - s.side * 120, 700, 300, s.p.accent, 0.18f);
  // The stamp and a glowing seal mark.
  rect(s.cv, 960 - s.side * 520 - 40, 660, 80, 100, hex(0x3A1A2A), 10, 1);
  ellipse(s.cv, 960 - s.side * 520, 770, 70, 14, hex(0x5A1E40), 1.5f);
  sigil(s.cv, 960 - s.side * 120 + 120, 700, 50, kGlow, 1, s.rng);
  s.figures_drawn = true;
}

void mirror_scene(Shot& s) {
  mirror(s.cv, 960 + s.side * 260, 520, 260, 380, kChromeGold, mix(s.p.sky_mid, kLilac, 0.35f));
  // The reflection is a translucent, paler figure with a faint rim.
  figure(s.cv, 960 + s.side * 260, 980, 560, {.long_hair = true}, with_alpha(mix(s.dark, kLilac, 0.3f), 0.8f), kText, 0.4f);
  figure(s.cv, 960 - s.side * 380, 1140, 900, {.long_hair = true}, s.dark, s.p.light);
  s.figures_drawn = true;
}

void fall(Shot& s) {
  // Six rings, 140 px apart, their alpha dropping from 0.35 to 0.10.
  for (int i = 0; i < 6; ++i) ring(s.cv, 960, 620, 120 + float(i) * 140, 6, with_alpha(s.p.light, 0.35f - float(i) * 0.05f), 4, Mode::Add);
  shards(s.cv, s.rng, 20, {0, 0, 1920, 1080}, mix(s.p.sky_top, kDeep, 0.5f), s.p.light);
  if (s.named("pip")) {
    // A trail of small glows coming down towards the wisp.
    for (int i = 0; i < 30; ++i) glow(s.cv, 960 + float(i) * 8, 200 + float(i) * 12, 8 + float(i), kText, 0.06f);
    wisp(s.cv, 1200, 560, 1.6f, s.p.accent);
  } else {
    // A figure tumbling head first.
    FigureStyle st{.long_hair = true, .cloak = true};
    // A separate transparent canvas, so the figure can be turned over before it is composited.
    Canvas tmp(s.cv.w, s.cv.h, {0, 0, 0, 0});
    figure(tmp, 960, 980, 640, st, s.dark, s.p.light);
    // Turned upside down around the centre.
    for (int y = 0; y < s.cv.h; ++y)
      for (int x = 0; x < s.cv.w; ++x) {
        // Reading both axes mirrored turns the figure 180° about the canvas centre. Its feet at
        // row 980 land near row 99 and its head near row 675.
        const Col& c = tmp.at(s.cv.w - 1 - x, s.cv.h - 1 - y);
        // The figure's own alpha becomes the weight, and the colour's alpha is set to 1 so the
        // weight is not applied twice.
        if (c.a > 0) put(s.cv.at(x, y), {c.r, c.g, c.b, 1}, c.a, Mode::Over);
      }
  }
  s.figures_drawn = true;
}

void table(Shot& s) {
  // A laid table: cloth with a lit edge and soft folds, goblets of wine, candles.
  const Col cloth = hex(0x5A1A34);
  rect(s.cv, 0, 760, 1920, 320, cloth, 0, 1);
  rect(s.cv, 0, 752, 1920, 14, mix(cloth, s.p.light, 0.35f), 3, 1);
  // Soft dark diagonal strokes every 150 px suggest folds.
  for (float x = 60; x < 1920; x += 150) line(s.cv, x, 790, x + 20, 1080, 26, with_alpha(kDeep, 0.22f), 18);
  haze(s.cv, 760, 30, s.p.accent, 0.14f);
  const float x = 960 + s.side * 200, y = 770;
  glow(s.cv, x, y - 200, 300, s.p.accent, 0.22f);
  ellipse(s.cv, x, y + 6, 90, 14, with_alpha(kDeep, 0.5f), 8);
  // At scale 4.6 the rim is at row 494, and the wine ellipse below sits at row 520, inside the
  // bowl.
  goblet(s.cv, x, y, 4.6f, hex(0x9A2A50), s.p.light);
  // The wine's surface catching the light.
  ellipse(s.cv, x, y - 250, 100, 12, with_alpha(hex(0xE05A80), 0.9f), 2);
  if (s.named("drops") || s.named("drink")) {
    const float gx = 960 + s.side * 200;
    for (int i = 0; i < 6; ++i) {
      // Six drops falling from about row 120 towards the cup, each jittered.
      float x = gx + s.rng.range(-40, 40), y = 120 + float(i) * 70 + s.rng.range(-20, 20);
      circle(s.cv, x, y, 12, hex(0xD0304A), 1.5f);
      polygon(s.cv, {x - 11, y - 4, x + 11, y - 4, x, y - 32}, hex(0xD0304A), 1.5f);
      circle(s.cv, x - 4, y - 2, 3, with_alpha(kText, 0.7f), 1);
    }
    // Ripples spreading on the wine's surface.
    for (int k = 1; k < 4; ++k) {
      // Ripple rings centred on the wine's surface row, 520, fading as they widen.
      float rx = 30.0f * float(k), ry = 5.0f * float(k);
      shape(s.cv, {gx - rx, 520 - ry, gx + rx, 520 + ry}, with_alpha(kRose, 0.6f / float(k)), 1.2f,
            [&](float x, float y) { return std::abs(sd_ellipse(x, y, gx, 520, rx, ry)) - 1.2f; }, Mode::Add);
    }
  }
  if (s.named("dessert")) {
    const float dx = 960 - s.side * 420;
    ellipse(s.cv, dx, 770, 220, 30, hex(0xF0E4E8), 1.5f);
    rect(s.cv, dx - 150, 560, 300, 200, hex(0xF0D0DC), 24, 1.5f);
    rect(s.cv, dx - 150, 560, 300, 50, kRose, 24, 1.5f);
    for (int k = 0; k < 6; ++k) circle(s.cv, dx - 125 + float(k) * 50, 612, 14, kRose, 1.5f);
    for (int k = 0; k < 3; ++k) circle(s.cv, dx - 60 + float(k) * 60, 548, 16, hex(0xC0203A), 1.5f);
    candle(s.cv, dx, 500, 1.2f);
  }
  candle(s.cv, 300, 700, 1.5f);
  candle(s.cv, 1620, 700, 1.5f);
  s.figures_drawn = true;
}

void seal(Shot& s) {
  sigil(s.cv, 960, 520, 360, s.named("glow") ? kGold : s.p.light, 1.0f, s.rng);
  sigil(s.cv, 960, 520, 180, s.p.accent, 0.8f, s.rng);
  // The cast happens inside the motif. figures_drawn is set regardless, so finish() adds no other
  // figures.
  if (s.named("question") || s.named("lock")) s.cast({"nyxara"});
  s.figures_drawn = true;
}

void bell_tower(Shot& s) {
  bell(s.cv, 960, 200, 2.2f, hex(0x7A5230), kGold);
  rect(s.cv, 600, 120, 720, 40, hex(0x1E0F14), 6, 1);
  s.figures_drawn = true;
}

void doors(Shot& s) {
  // The doors stand wider open for "open" and "arrival" names.
  double_door(s.cv, 960, 1000, 520, 720, s.named("open") || s.named("arrival") ? 0.6f : 0.25f, hex(0x1A0A14), hex(0xF6D8C0));
  figure(s.cv, 960 + s.side * 120, 1080, 420, {.cloak = true}, s.dark, kText);
  s.figures_drawn = true;
}

void bed(Shot& s) {
  canopy_bed(s.cv, 500, 1000, 920, hex(0x1E0F1E), hex(0x5A1E40), kRose);
  if (s.named("branch")) {
    // Branches spreading from one point outside the window.
    for (int i = 0; i < 5; ++i) line(s.cv, 1500, 300, 1500 + s.rng.range(-300, 300), s.rng.range(60, 500), 12, s.dark, 2);
  }
  s.figures_drawn = true;
}

void balcony(Shot& s) {
  moon(s.cv, 1500, 250, 110, kMoon);
  balustrade(s.cv, 800, hex(0x120A1C), hex(0x0C0714), 1);
  figure(s.cv, 700, 820, 520, {.long_hair = true}, s.dark, s.p.light);
  s.figures_drawn = true;
}

void council(Shot& s) {
  rect(s.cv, 0, 760, 1920, 320, hex(0x1E0F1E), 0, 1);
  // Five figures of alternating height, the middle one wearing a hat.
  for (int i = 0; i < 5; ++i) figure(s.cv, 400 + float(i) * 280, 780, 420 + float(i % 2) * 40, {.hat = i == 2, .cloak = true}, s.dark, s.p.light);
  rect(s.cv, 200, 740, 1520, 60, hex(0x3A1A2A), 6, 1);
  s.figures_drawn = true;
}

void memory(Shot& s) {
  for (int i = 0; i < 9; ++i) {
    float x = s.rng.range(200, 1700), y = s.rng.range(150, 850), w = s.rng.range(140, 300), hh = w * 0.6f;
    rect(s.cv, x - w / 2 - 6, y - hh / 2 - 6, w + 12, hh + 12, with_alpha(kChromeGold, 0.7f), 4, 1.2f);
    rect(s.cv, x - w / 2, y - hh / 2, w, hh, mix(s.p.sky_mid, s.p.light, s.rng.range(0.2f, 0.5f)), 2, 1.2f);
    glow(s.cv, x, y, w * 0.5f, s.p.light, 0.08f);
  }
  shards(s.cv, s.rng, 10, {0, 0, 1920, 1080}, mix(s.p.sky_top, kDeep, 0.4f), s.p.light);
  // Unless the name says "transition", nyxara is cast. That call is the only place her random pose
  // draw happens.
  if (!s.named("transition")) s.cast({"nyxara"});
  s.figures_drawn = true;
}

void pip(Shot& s) {
  wisp(s.cv, 960 + s.side * 200, 460, 2.2f, s.p.accent);
  motes(s.cv, {500, 200, 1400, 800}, 40, kText, s.rng);
  if (s.named("excuse")) s.cast({"kuro"});
  s.figures_drawn = true;
}

void wake(Shot& s) {
  arch(s.cv, 960, 120, 620, 800, hex(0x2A1420));
  arch(s.cv, 960, 150, 560, 770, hex(0xF6C8A8));
  glow(s.cv, 960, 700, 400, kGold, 0.5f);
  // Rays spread from −π to 0, the upper half with y pointing down.
  rays(s.cv, 960, 700, -kPi, 0, 14, 900, kGold, 0.2f, s.rng);
  rect(s.cv, 0, 920, 1920, 160, hex(0x1A0A14), 0, 1);
  s.figures_drawn = true;
}

void kuro(Shot& s) {
  figure(s.cv, 960, 1100, 860, {.cloak = true}, s.dark, kGlow);
  // The figure's head is at 1100 − 0.9 × 860 ≈ 326, so these eyes sit on it.
  circle(s.cv, 935, 325, 6, kGold, 1.2f);
  circle(s.cv, 985, 325, 6, kGold, 1.2f);
  glow(s.cv, 960, 325, 40, kGold, 0.3f);
  // Rings for a call, each fainter than the last.
  if (s.named("call")) for (int i = 1; i < 5; ++i) ring(s.cv, 960, 330, 90.0f * float(i), 3, with_alpha(kRose, 0.4f / float(i)), 2, Mode::Add);
  s.figures_drawn = true;
}

void dress(Shot& s) {
  // A gown on a dress form beside a folding screen with arched panels.
  const Col panel = hex(0x3A1A3A);
  for (int i = 0; i < 3; ++i) {
    float x = 1150 + float(i) * 190;
    arch(s.cv, x, 260, 180, 760, mix(panel, s.p.light, 0.06f * float(i)));
    arch(s.cv, x, 290, 140, 700, with_alpha(mix(panel, kDeep, 0.35f), 0.8f));
    for (int k = 0; k < 5; ++k) line(s.cv, x - 70, 420 + float(k) * 120, x + 70, 480 + float(k) * 120, 3, with_alpha(kChromeGold, 0.4f), 1);
  }
  if (s.named("undressed")) {
    // The gown thrown over the screen's top.
    polygon(s.cv, {1060, 300, 1240, 270, 1250, 330, 1200, 560, 1120, 600, 1090, 420}, hex(0x9A2A60), 3);
  }
  const float gx = 700;
  line(s.cv, gx, 420, gx, 1000, 10, hex(0x1E0F1E), 1);
  ellipse(s.cv, gx, 1000, 110, 18, hex(0x1E0F1E), 1.5f);
  if (!s.named("undressed")) {
    glow(s.cv, gx, 650, 320, s.p.accent, 0.18f);
    // The gown runs from the form's shoulders, narrows to the waist at 540 and flares to a wide
    // hem at 960.
    polygon(s.cv, {gx - 80, 330, gx + 80, 330, gx + 60, 540, gx + 260, 960, gx - 260, 960, gx - 60, 540}, hex(0x9A2A60), 2);
    for (int k = -3; k <= 3; ++k)
      line(s.cv, gx + float(k) * 12, 560, gx + float(k) * 70, 950, 6, with_alpha(kDeep, 0.25f), 6);
    line(s.cv, gx - 64, 540, gx + 64, 540, 10, kChromeGold, 1.5f);
    ellipse(s.cv, gx, 960, 260, 22, hex(0x9A2A60), 2);
  } else {
    // Undressed, only the bare torso of the form is shown.
    polygon(s.cv, {gx - 70, 330, gx + 70, 330, gx + 50, 540, gx - 50, 540}, hex(0x2A1430), 2);
  }
  ellipse(s.cv, gx, 320, 46, 24, hex(0x2A1430), 1.5f);
  s.figures_drawn = true;
}

void regal(Shot& s) {
  glow(s.cv, 960, 500, 300, kGold, 0.3f);
  // The cast draws the figures and sets figures_drawn. The crown comes from cast() finding "regal"
  // in the name.
  s.cast({s.named("gorou") ? "gorou" : "nyxara"});
}

void truth(Shot& s) {
  // Two figures reaching towards a light between them.
  glow(s.cv, 960, 560, 220, s.p.light, 0.5f);
  s.cast({s.named("gorou") ? "gorou" : "nyxara", s.named("comparing") ? "nemi" : "lira"});
  // The small core glow comes after the cast, so the light sits in front of the figures.
  glow(s.cv, 960, 560, 60, kText, 0.5f);
}

void burst(Shot& s) {
  rays(s.cv, 960, 500, 0, 2 * kPi, 24, 1300, s.p.light, 0.28f, s.rng);
  glow(s.cv, 960, 500, 300, kText, 0.3f);
}

void choice(Shot& s) {
  double_door(s.cv, 560, 980, 300, 520, 0.3f, hex(0x1A0A14), s.p.light);
  double_door(s.cv, 1360, 980, 300, 520, 0.3f, hex(0x1A0A14), s.p.accent);
}

void exam(Shot& s) {
  // An overhead lamp and a chart of the examination.
  line(s.cv, 960, 0, 960, 160, 6, s.dark, 1);
  polygon(s.cv, {880, 160, 1040, 160, 1100, 230, 820, 230}, hex(0x2A1A30), 1.5f);
  polygon(s.cv, {830, 230, 1090, 230, 1500, 1080, 420, 1080}, with_alpha(s.p.light, 0.12f), 30, Mode::Add);
  rect(s.cv, 1400, 260, 320, 400, hex(0x1E1428), 8, 1.5f);
  for (int i = 0; i < 6; ++i) line(s.cv, 1440, 320 + float(i) * 55, 1440 + s.rng.range(120, 240), 320 + float(i) * 55, 6, with_alpha(s.p.light, 0.6f), 1);
}

void moss(Shot& s) {
  for (int i = 0; i < 40; ++i) circle(s.cv, s.rng.range(0, 1920), 1040 + s.rng.range(-40, 40), s.rng.range(30, 90), mix(hex(0x2A3A2A), s.p.sky_low, s.rng.uniform()), 4);
  motes(s.cv, {0, 500, 1920, 1080}, 60, hex(0xC8F0B8), s.rng);
}

void soul(Shot& s) {
  for (int i = 0; i < 8; ++i) wisp(s.cv, s.rng.range(300, 1600), s.rng.range(200, 700), s.rng.range(0.5f, 1.0f), s.p.light);
}

void explore(Shot& s) {
  for (int i = 0; i < 6; ++i) {
    // Six nested arches, each 14% smaller than the last, receding into the distance.
    float k = 1 - float(i) * 0.14f;
    arch(s.cv, 960, 540 - 480 * k, 900 * k, 1000 * k, mix(s.p.sky_top, kDeep, 0.2f + 0.1f * float(i)), 2);
    arch(s.cv, 960, 540 - 430 * k, 760 * k, 950 * k, mix(s.p.sky_mid, s.p.light, 0.05f * float(i)), 2);
  }
  candle(s.cv, 960, 760, 1.6f);
}

// The queen sitting up in her bed with a scream, her two maids clinging to each other and a crow
// bristling on the window sill: four open mouths, their cries spreading as arcs.
void scream(Shot& s) {
  const Col wood = hex(0x1E0F1E), cloth = hex(0x5A1E40);
  // The window, moonlight behind the crow.
  const float wx = 290, sill = 640;
  arch(s.cv, wx, 150, 330, sill - 150 + 20, hex(0x2A1420));
  arch(s.cv, wx, 175, 280, sill - 175, mix(s.p.sky_mid, kLilac, 0.55f));
  glow(s.cv, wx + 40, 330, 180, kMoon, 0.3f);
  line(s.cv, wx, 190, wx, sill, 8, hex(0x2A1420), 1);
  line(s.cv, wx - 140, 420, wx + 140, 420, 8, hex(0x2A1420), 1);
  rect(s.cv, wx - 185, sill, 370, 26, hex(0x2A1420), 4, 1);
  crow(s.cv, wx + 10, sill, 1.0f, s.dark);

  // The bed, the queen risen from its pillows, the covers drawn back over her knees.
  const float bx = 620, bw = 760, floor = 1000;
  canopy_bed(s.cv, bx, floor, bw, wood, cloth, kRose);
  // The queen's feet are placed so that her waist, 0.56 h above them, sits on the mattress top at
  // floor − 210. The covers drawn next hide everything below it.
  const float qx = bx + 200, qh = 600, qfoot = floor - 210 + 0.56f * qh;
  glow(s.cv, qx, qfoot - 0.9f * qh, 260, s.p.light, 0.3f);
  rays(s.cv, qx, qfoot - 0.9f * qh, 0, 2 * kPi, 18, 700, s.p.light, 0.14f, s.rng);
  // Clutch brings both hands to her face.
  figure(s.cv, qx, qfoot, qh, {.crown = true, .pose = Pose::Clutch}, s.dark, s.p.light);
  polygon(s.cv, {bx - 10, floor - 200, bx + 150, floor - 222, bx + bw * 0.6f, floor - 214, bx + bw + 10, floor - 206,
                 bx + bw + 10, floor - 90, bx - 10, floor - 90},
          scale(cloth, 1.1f), 2);
  haze(s.cv, floor - 212, 5, kRose, 0.05f);
  rect(s.cv, bx - 20, floor - 95, bw + 40, 95, wood, 6, 1);
  rect(s.cv, 0, floor, 1920, 1080 - floor, mix(s.p.sky_top, kDeep, 0.6f), 0, 1);

  // The maids, arms round each other.
  const float mfoot = 1050, mh = 560;
  for (int i = 0; i < 2; ++i) {
    const float facing = i == 0 ? 1.0f : -1.0f;
    // The two maids lean towards each other and reach for each other.
    FigureStyle st{.lean = 0.035f * facing, .pose = Pose::Reach, .facing = facing};
    figure(s.cv, 1590 + float(i) * 140, mfoot, mh, st, s.dark, s.p.light);
  }

  // The cries.
  const Col cry = with_alpha(kText, 0.5f);
  // Each cry starts at a mouth, about 0.92 h above the feet and shifted by that figure's lean. The
  // queen's goes straight up and the maids' go up and outwards.
  cry_arcs(s.cv, qx + 30, qfoot - 0.92f * qh, -kPi / 2, 90, cry);
  cry_arcs(s.cv, 1590 + 0.035f * mh - 20, mfoot - 0.92f * mh, -kPi * 0.75f, 60, cry);
  cry_arcs(s.cv, 1730 - 0.035f * mh + 20, mfoot - 0.92f * mh, -kPi * 0.25f, 60, cry);
  // From the crow's open beak, near the window's right side.
  cry_arcs(s.cv, wx + 62, sill - 76, -kPi * 0.15f, 36, cry);
  s.figures_drawn = true;
}

// A courtier raising a cup to the moons; the court does the same and the glasses ring.
void toast(Shot& s) {
  // Two moons: the backdrop's and a smaller companion, or both when the backdrop hung none.
  Disc big = s.sky_moon.value_or(Disc{1480, 230, 95});
  if (!s.sky_moon) moon(s.cv, big.x, big.y, big.r, kMoon);
  // The companion goes 2.3 radii to the right if that stays left of 1860, otherwise to the left.
  // The default (1480, 230, 95) gives 1698.5, on the right.
  const float cx = big.x + 2.3f * big.r < 1860 ? big.x + 2.3f * big.r : big.x - 2.3f * big.r;
  glow(s.cv, cx, big.y + big.r, big.r, kLilac, 0.2f);
  circle(s.cv, cx, big.y + big.r, 0.42f * big.r, kLilac, 1.5f);

  const Col wine = hex(0x9A2A50);
  // The speaker faces the side the large moon is on.
  const float facing = big.x > 960 ? 1.0f : -1.0f;
  // The court behind, in clinking pairs, a little paler for the distance.
  const Col far = mix(s.dark, s.p.sky_mid, 0.3f);
  const float ch = 600, cfoot = 1100, cs = 1.2f;
  // Two pairs of partners, each 332 px apart, face each other.
  for (float left : {230.0f, 1358.0f}) {
    float mid_x = 0, mid_y = 0;
    for (int i = 0; i < 2; ++i) {
      const float f = i == 0 ? 1.0f : -1.0f;
      FigureStyle st{.long_hair = i == 1, .hat = i == 0 && left > 960, .lean = 0.02f * f, .pose = Pose::Raise, .facing = f};
      const float x = left + float(i) * 332;
      figure(s.cv, x, cfoot, ch, st, far, s.p.light, 0.6f);
      // The goblet goes in the raised hand that figure() drew for this style.
      auto [hx, hy] = raised_hand(x, cfoot, ch, st);
      goblet(s.cv, hx, hy + 14 * cs, cs, wine, s.p.light);
      // Adding half of each hand gives the midpoint of the two glasses.
      mid_x += hx / 2, mid_y += hy / 2;
    }
    // Where the pair's glasses meet.
    spark(s.cv, mid_x, mid_y - 40 * cs, 46);
  }
  // The one who speaks, nearer, raising the cup towards the moons.
  FigureStyle st{.cloak = true, .pose = Pose::Raise, .facing = facing};
  const float x = 960 - facing * 110, h = 860, foot = 1180, gs = 1.6f;
  figure(s.cv, x, foot, h, st, s.dark, s.p.light);
  auto [hx, hy] = raised_hand(x, foot, h, st);
  glow(s.cv, hx, hy - 40 * gs, 120, s.p.accent, 0.3f);
  goblet(s.cv, hx, hy + 14 * gs, gs, wine, s.p.light);
  // The balustrade comes last, in front of the figures' lower bodies.
  balustrade(s.cv, 820, hex(0x120A1C), hex(0x0C0714), 1);
  s.figures_drawn = true;
}

// A name no motif claims: its characters over the backdrop.
void characters_only(Shot&) {}

// Fits a scene painted at 1920x1080 to another size by nearest sampling (only for odd sizes).
Canvas fit(Canvas&& src, int w, int h) {
  // At the same size the canvas is moved out, not copied.
  if (src.w == w && src.h == h) return std::move(src);
  Canvas out(w, h, {0, 0, 0, 1});
  // The vignette is a setting applied on output, so it must be carried over.
  out.vignette = src.vignette;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.at(x, y) = src.px[std::size_t(y * src.h / h) * src.w + std::size_t(x * src.w / w)];
  return out;
}

// A picture's painter: it makes the canvas at the picture's size from the picture's name.
using Painter = Canvas (*)(std::string_view name, int width, int height, Rng& rng);

// A whole scene painted at 1920x1080; full-frame pictures are opaque even when they carry an
// alpha channel.
template <void (*Paint)(Canvas&, Rng&)>
Canvas full_frame(std::string_view, int width, int height, Rng& rng) {
  // Full-frame scenes always paint at 1920x1080, then fit to the requested size.
  Canvas cv(1920, 1080, kNight);
  Paint(cv, rng);
  // Forces every pixel opaque, whatever Erase or Over left in alpha.
  for (Col& c : cv.px) c.a = 1;
  return fit(std::move(cv), width, height);
}

// A story illustration: the motif over its chapter's backdrop, then the cast.
template <void (*Motif)(Shot&)>
Canvas illustrated(std::string_view name, int width, int height, Rng& rng) {
  Canvas cv(1920, 1080, kNight);
  Shot shot(cv, name, rng);
  Motif(shot);
  // finish() always runs after the motif, adding the cast if needed, motes and the vignette.
  shot.finish();
  for (Col& c : cv.px) c.a = 1;
  return fit(std::move(cv), width, height);
}

// The title overlay keeps its transparency and is painted at its own size.
Canvas overlay(std::string_view, int width, int height, Rng& rng) {
  // Painted at the requested size and transparent from the start.
  Canvas cv(width, height, {0, 0, 0, 0});
  title_overlay(cv, rng);
  return cv;
}

// Maps a name fragment to the painter for names containing it.
struct Scene {
  std::string_view pattern;  // a part of the picture's name
  Painter paint;
};

// The painter of a picture is the first whose pattern its name contains; order matters where one
// name holds several patterns ("bg_castle_bedroom" holds "bed", "p04_belly_marks" "bell",
// "p04_pain_question" "question").
constexpr Scene kScenes[] = {
    {"menu_overlay", overlay},
    {"bg_castle_balcony", full_frame<room_castle_balcony>},
    {"bg_castle_bedroom", full_frame<room_castle_bedroom>},
    {"bg_city_gate", full_frame<room_city_gate>},
    {"bg_earth_buffet", full_frame<room_earth_buffet>},
    {"bg_throne_room", full_frame<room_throne_room>},
    {"bg_void", full_frame<room_void>},
    {"menu_bg_garden", full_frame<title_garden>},
    {"menu_bg_candy", full_frame<title_candy>},
    {"menu_bg_glitch", full_frame<title_glitch>},
    {"menu_bg_surreal_poppy", full_frame<title_surreal_poppy>},
    {"menu_bg_surreal_eyes", full_frame<title_surreal_eyes>},
    {"menu_bg_violet_blinds", full_frame<title_violet_blinds>},
    {"menu_bg_house_cloud", full_frame<title_house_cloud>},
    {"menu_bg_cosmic_trail", full_frame<title_cosmic_trail>},
    {"menu_bg_smoking", full_frame<title_smoking>},
    {"menu_bg_gold", full_frame<title_gold>},
    {"key_art", full_frame<title_key_art>},
    {"ledger", illustrated<desk>},
    {"assignment", illustrated<desk>},
    {"stamp", illustrated<desk>},
    {"decree", illustrated<desk>},
    {"orders", illustrated<desk>},
    {"vacancy", illustrated<desk>},
    {"mirror", illustrated<mirror_scene>},
    {"death", illustrated<fall>},
    {"fall", illustrated<fall>},
    {"scream", illustrated<scream>},
    {"cup", illustrated<table>},
    {"drink", illustrated<table>},
    {"toast", illustrated<toast>},
    {"dessert", illustrated<table>},
    {"drops", illustrated<table>},
    {"seal", illustrated<seal>},
    {"lock", illustrated<seal>},
    {"belly_marks", illustrated<seal>},
    {"bell", illustrated<bell_tower>},
    {"doors", illustrated<doors>},
    {"leave", illustrated<doors>},
    {"arrival", illustrated<doors>},
    {"bed", illustrated<bed>},
    {"balcony", illustrated<balcony>},
    {"council", illustrated<council>},
    {"memory", illustrated<memory>},
    {"pip", illustrated<pip>},
    {"wake", illustrated<wake>},
    {"kuro", illustrated<kuro>},
    {"dress", illustrated<dress>},
    {"regal", illustrated<regal>},
    {"truth", illustrated<truth>},
    {"touch", illustrated<truth>},
    {"comparing", illustrated<truth>},
    {"climax", illustrated<burst>},
    {"reaction", illustrated<burst>},
    {"exam", illustrated<exam>},
    {"doctor", illustrated<exam>},
    {"clinical", illustrated<exam>},
    {"recommendation", illustrated<exam>},
    {"incomplete", illustrated<exam>},
    {"pain", illustrated<exam>},
    {"choice", illustrated<choice>},
    {"question", illustrated<choice>},
    {"what", illustrated<choice>},
    {"moss", illustrated<moss>},
    {"soul", illustrated<soul>},
    {"explore", illustrated<explore>},
    {"discovery", illustrated<explore>},
};

// The index in kScenes of the first pattern the name contains, or -1.
constexpr int scene_index(std::string_view name) {
  // A linear search in table order: the first pattern contained in the name wins.
  for (std::size_t i = 0; i < std::size(kScenes); ++i)
    if (has(name, kScenes[i].pattern)) return int(i);
  return -1;
}

// Every entry must paint at least one picture: an entry shadowed by an earlier pattern would
// silently never run. The build fails here naming the first such entry's index.
constexpr int first_unreached_scene() {
  // Records which entries are the first match of some painted picture.
  std::array<bool, std::size(kScenes)> reached{};
  for (const auto& e : ossivane::images::kPictureTable) {
    if (!e.alias_of.empty()) continue;  // a second name is never painted
    const int i = scene_index(e.name);
    if (i >= 0) reached[std::size_t(i)] = true;
  }
  for (std::size_t i = 0; i < reached.size(); ++i)
    if (!reached[i]) return int(i);
  return -1;
}
// Fails to compile for any index of 0 or more, so the offending index appears in the template
// argument of the error.
template <int Entry>
struct SceneNeverFirstMatch {
  static_assert(Entry < 0, "an entry of kScenes is the first match of no picture name");
};
// The explicit instantiation forces the assertion to be checked at build time. With -1 it passes.
template struct SceneNeverFirstMatch<first_unreached_scene()>;

}  // namespace

Canvas paint_picture(std::string_view name, int width, int height) {
  // Seeding from the name makes each picture the same on every run.
  Rng rng(name_seed(name));
  const int i = scene_index(name);
  // A name with no matching pattern gets an illustration showing only the characters over its
  // backdrop.
  return (i >= 0 ? kScenes[i].paint : illustrated<characters_only>)(name, width, height, rng);
}

Canvas paint_window_icon() {
  Canvas cv(256, 256, {0, 0, 0, 0});
  Rng rng(name_seed("window_icon"));
  // A rounded violet tile with a crescent moon over a gem.
  shape(cv, {8, 8, 248, 248}, kPlum, 1.5f, [](float x, float y) { return sd_box(x, y, 128, 128, 118, 118, 44); });
  // A wine-coloured wash over the tile, fading in from row 40 to full strength at row 260.
  paint(cv, {8, 8, 248, 248}, kWine, Mode::Over, [](float x, float y) {
    return clamp01(0.5f - sd_box(x, y, 128, 128, 118, 118, 44)) * clamp01((y - 40) / 220);
  });
  shape(cv, {8, 8, 248, 248}, kEdge, 1.2f, [](float x, float y) { return std::abs(sd_box(x, y, 128, 128, 110, 110, 38)) - 2.5f; });
  glow(cv, 128, 110, 70, kGlow, 0.3f);
  circle(cv, 128, 104, 62, hex(0xF2E4F0), 1.5f);
  // The crescent is made by painting a plum disc over the moon, not by erasing it.
  circle(cv, 102, 94, 56, kPlum, 1.5f);
  polygon(cv, {128, 150, 150, 184, 128, 222, 106, 184}, kGem, 1.5f);
  polygon(cv, {128, 164, 138, 184, 128, 204, 118, 184}, kGemCore, 1.5f);
  stars(cv, {150, 40, 220, 110}, 6, kMoon, rng);
  // Clamps each colour channel to at most 1 after the additive glow and stars; alpha is left
  // alone.
  for (Col& p : cv.px) p.r = std::min(p.r, 1.0f), p.g = std::min(p.g, 1.0f), p.b = std::min(p.b, 1.0f);
  return cv;
}

}  // namespace art
