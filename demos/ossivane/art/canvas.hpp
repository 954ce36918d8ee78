// A small float canvas for painting the game's pictures: gradients, soft shapes given by
// signed distances, glows and silhouettes, composited in straight alpha.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace art {

struct Col {
  float r = 0, g = 0, b = 0, a = 1;
};

constexpr Col hex(std::uint32_t rgb, float a = 1.0f) {
  return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
          float(rgb & 0xFF) / 255.0f, a};
}
inline Col mix(Col x, Col y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Col scale(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Col with_alpha(Col c, float a) { return {c.r, c.g, c.b, a}; }
inline float len(float x, float y) { return std::sqrt(x * x + y * y); }
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Deterministic randomness seeded by a picture's name.
struct Rng {
  std::uint64_t state;
  explicit Rng(std::uint64_t seed) : state(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float uniform() { return float(next() >> 40) / float(1u << 24); }
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
  int pick(int n) { return int(next() % std::uint64_t(n)); }
};
std::uint64_t name_seed(std::string_view name);

struct Canvas {
  int w = 0, h = 0;
  std::vector<Col> px;
  float vignette = 0;  // darkening towards the corners, applied when the pixels are written out
  Canvas(int width, int height, Col fill) : w(width), h(height), px(std::size_t(width) * height, fill) {}
  Col& at(int x, int y) { return px[std::size_t(y) * w + x]; }
};

enum class Mode { Over, Add, Multiply, Erase };

// Composites colour c with weight k (coverage times c.a) onto pixel p.
inline void put(Col& p, Col c, float k, Mode mode) {
  if (k <= 0) return;
  switch (mode) {
    case Mode::Over: {
      float out_a = k + p.a * (1 - k);
      if (out_a <= 0) return;
      float wd = p.a * (1 - k) / out_a, ws = k / out_a;
      p.r = c.r * ws + p.r * wd;
      p.g = c.g * ws + p.g * wd;
      p.b = c.b * ws + p.b * wd;
      p.a = out_a;
      break;
    }
    case Mode::Add:
      p.r += c.r * k;
      p.g += c.g * k;
      p.b += c.b * k;
      break;
    case Mode::Multiply:
      p.r *= 1 - k + k * c.r;
      p.g *= 1 - k + k * c.g;
      p.b *= 1 - k + k * c.b;
      break;
    case Mode::Erase:
      p.a *= 1 - k;
      break;
  }
}

struct Box {
  float x0, y0, x1, y1;
};

// Paints every pixel of the box through f(x, y) -> weight in [0, 1] of colour c.
template <class F>
void paint(Canvas& cv, Box b, Col c, Mode mode, F&& f) {
  int x0 = std::max(0, int(std::floor(b.x0))), x1 = std::min(cv.w, int(std::ceil(b.x1)) + 1);
  int y0 = std::max(0, int(std::floor(b.y0))), y1 = std::min(cv.h, int(std::ceil(b.y1)) + 1);
  for (int y = y0; y < y1; ++y) {
    Col* row = &cv.px[std::size_t(y) * cv.w];
    for (int x = x0; x < x1; ++x) {
      float k = f(float(x) + 0.5f, float(y) + 0.5f);
      if (k > 0) put(row[x], c, k * c.a, mode);
    }
  }
}

// A shape given by its signed distance d(x, y) (negative inside), with an edge `soft` px wide.
template <class D>
void shape(Canvas& cv, Box b, Col c, float soft, D&& d, Mode mode = Mode::Over) {
  float pad = soft + 1;
  paint(cv, {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad}, c, mode,
        [&](float x, float y) { return clamp01(0.5f - d(x, y) / std::max(soft, 0.5f)); });
}

// Signed distances.
inline float sd_circle(float x, float y, float cx, float cy, float r) {
  return len(x - cx, y - cy) - r;
}
inline float sd_ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  float k = len((x - cx) / rx, (y - cy) / ry);
  return (k - 1) * std::min(rx, ry);
}
inline float sd_box(float x, float y, float cx, float cy, float hw, float hh, float round = 0) {
  float qx = std::abs(x - cx) - hw + round, qy = std::abs(y - cy) - hh + round;
  return len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
}
inline float sd_segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  float t = clamp01((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-6f));
  return len(px - dx * t, py - dy * t) - r;
}
// A convex or concave polygon (even-odd inside test).
float sd_polygon(float x, float y, const std::vector<float>& xy);

// Filled shapes.
void circle(Canvas& cv, float cx, float cy, float r, Col c, float soft = 1.2f, Mode mode = Mode::Over);
void ellipse(Canvas& cv, float cx, float cy, float rx, float ry, Col c, float soft = 1.2f,
             Mode mode = Mode::Over);
void rect(Canvas& cv, float x, float y, float w, float h, Col c, float round = 0, float soft = 1.0f,
          Mode mode = Mode::Over);
void polygon(Canvas& cv, const std::vector<float>& xy, Col c, float soft = 1.0f, Mode mode = Mode::Over);
void line(Canvas& cv, float ax, float ay, float bx, float by, float width, Col c, float soft = 1.0f,
          Mode mode = Mode::Over);
// A ring of radius r and thickness t.
void ring(Canvas& cv, float cx, float cy, float r, float t, Col c, float soft = 1.0f, Mode mode = Mode::Over);

// Fills the canvas with a vertical gradient through the stops (position 0..1, colour).
void vgradient(Canvas& cv, std::initializer_list<std::pair<float, Col>> stops);
// Additive light falling off from the centre like a soft Gaussian.
void glow(Canvas& cv, float cx, float cy, float r, Col c, float strength);
void glow_ellipse(Canvas& cv, float cx, float cy, float rx, float ry, Col c, float strength);
// Fan of light rays from a point, spread over [a0, a1] radians.
void rays(Canvas& cv, float cx, float cy, float a0, float a1, int count, float length, Col c,
          float strength, Rng& rng);
// Everything below the curve top(x) takes the colour (a silhouette against the sky).
template <class T>
void skyline(Canvas& cv, Col c, T&& top, Mode mode = Mode::Over) {
  for (int x = 0; x < cv.w; ++x) {
    float t = top(float(x) + 0.5f);
    int y0 = std::max(0, int(std::floor(t)));
    for (int y = y0; y < cv.h; ++y) {
      float k = clamp01(float(y) + 1.0f - t);
      put(cv.at(x, y), c, k * c.a, mode);
    }
  }
}
// A horizontal band of haze centred on row y.
void haze(Canvas& cv, float y, float half, Col c, float strength);
// Small twinkling stars over the box.
void stars(Canvas& cv, Box b, int count, Col c, Rng& rng);
// Soft dust motes drifting in the light.
void motes(Canvas& cv, Box b, int count, Col c, Rng& rng);
// Darkens towards the corners (when the picture is written out).
inline void vignette(Canvas& cv, float strength) { cv.vignette = strength; }

// Straight 8-bit pixels, RGBA or RGB.
std::vector<std::uint8_t> to_bytes(const Canvas& cv, bool alpha);
// Writes a PNG (RGBA when alpha, else RGB); false on failure.
bool write_png(const std::string& path, const Canvas& cv, bool alpha);

}  // namespace art
