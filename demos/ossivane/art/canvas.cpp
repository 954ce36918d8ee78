/*
 * Implements the canvas drawing helpers: every filled shape turns its geometry into a bounding box
 * plus a signed-distance lambda and passes both to shape(), which paints through paint() and
 * put(). The light effects (glow, rays, haze) call paint() directly in additive mode. vgradient
 * overwrites whole rows. Stars and motes are built from circle and glow. to_bytes applies the
 * canvas's vignette, then a soft shoulder, then quantises to 8 bits. write_png encodes those bytes
 * with libspng into memory and writes the result to disk.
 */
#include "canvas.hpp"

#include <spng.h>

#include <cstdio>
#include <memory>

namespace art {

// Starts from a fixed 64-bit basis, then for each byte xors it in and multiplies by a fixed
// constant, so each name gives a stable seed. An empty name returns the basis unchanged.
std::uint64_t name_seed(std::string_view name) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Takes the minimum distance to every edge and flips an inside flag with an even-odd crossing
// test. Callers pass at least three points.
float sd_polygon(float x, float y, const std::vector<float>& xy) {
  const std::size_t n = xy.size() / 2;
  float d = 1e30f;
  bool inside = false;
  // j trails i by one vertex and starts at the last one, so the closing edge from the last point
  // back to the first is included.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    float ax = xy[2 * i], ay = xy[2 * i + 1], bx = xy[2 * j], by = xy[2 * j + 1];
    float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
    // Projects the point onto the edge and clamps the parameter to the segment. The 1e-6 floor
    // keeps a zero-length edge from dividing by zero.
    float t = clamp01((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-6f));
    float qx = wx - ex * t, qy = wy - ey * t;
    d = std::min(d, qx * qx + qy * qy);
    // The ray cast to the right crosses this edge only when the edge spans row y and its crossing
    // x lies right of the point. The first condition guarantees by != ay, so the division is
    // defined.
    if ((ay > y) != (by > y) && x < ax + (bx - ax) * (y - ay) / (by - ay)) inside = !inside;
  }
  // The loop compares squared distances, so a single square root at the end is enough.
  d = std::sqrt(d);
  return inside ? -d : d;
}

void circle(Canvas& cv, float cx, float cy, float r, Col c, float soft, Mode mode) {
  shape(cv, {cx - r, cy - r, cx + r, cy + r}, c, soft,
        [&](float x, float y) { return sd_circle(x, y, cx, cy, r); }, mode);
}

void ellipse(Canvas& cv, float cx, float cy, float rx, float ry, Col c, float soft, Mode mode) {
  shape(cv, {cx - rx, cy - ry, cx + rx, cy + ry}, c, soft,
        [&](float x, float y) { return sd_ellipse(x, y, cx, cy, rx, ry); }, mode);
}

// The box is given by its corner and size, while sd_box wants a centre and half sizes, hence the
// conversion.
void rect(Canvas& cv, float x, float y, float w, float h, Col c, float round, float soft, Mode mode) {
  float cx = x + w / 2, cy = y + h / 2;
  shape(cv, {x, y, x + w, y + h}, c, soft,
        [&](float px, float py) { return sd_box(px, py, cx, cy, w / 2, h / 2, round); }, mode);
}

void polygon(Canvas& cv, const std::vector<float>& xy, Col c, float soft, Mode mode) {
  // Fewer than three points (six floats) encloses no area, so nothing is drawn.
  if (xy.size() < 6) return;
  // The box starts inverted so that the first vertex sets all four bounds.
  Box b{1e30f, 1e30f, -1e30f, -1e30f};
  // The i + 1 bound skips a trailing unpaired coordinate.
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
    b.x0 = std::min(b.x0, xy[i]);
    b.x1 = std::max(b.x1, xy[i]);
    b.y0 = std::min(b.y0, xy[i + 1]);
    b.y1 = std::max(b.y1, xy[i + 1]);
  }
  shape(cv, b, c, soft, [&](float x, float y) { return sd_polygon(x, y, xy); }, mode);
}

void line(Canvas& cv, float ax, float ay, float bx, float by, float width, Col c, float soft, Mode mode) {
  float r = width / 2;
  // The box is padded by half the width so the round caps at both ends stay inside it.
  shape(cv, {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r}, c,
        soft, [&](float x, float y) { return sd_segment(x, y, ax, ay, bx, by, r); }, mode);
}

void ring(Canvas& cv, float cx, float cy, float r, float t, Col c, float soft, Mode mode) {
  float o = r + t / 2;
  // A ring is the band where the distance to the centre lies within t/2 of r. For example, r = 100
  // and t = 10 give the band from 95 to 105.
  shape(cv, {cx - o, cy - o, cx + o, cy + o}, c, soft,
        [&](float x, float y) { return std::abs(len(x - cx, y - cy) - r) - t / 2; }, mode);
}

// The stops are expected to be non-empty and in ascending position. Rows before the first stop
// take its colour and rows past the last take the last colour.
void vgradient(Canvas& cv, std::initializer_list<std::pair<float, Col>> stops) {
  std::vector<std::pair<float, Col>> s(stops);
  for (int y = 0; y < cv.h; ++y) {
    // Samples at the pixel centre. For example, with h = 1080, row 0 gives t ≈ 0.00046 and row
    // 1079 gives t ≈ 0.99954.
    float t = (float(y) + 0.5f) / float(cv.h);
    Col c = s.front().second;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
      // A row lying exactly on a shared stop matches both spans, and the later span wins because
      // it is checked last.
      if (t >= s[i].first && t <= s[i + 1].first) {
        float u = smoothstep(s[i].first, s[i + 1].first, t);
        c = mix(s[i].second, s[i + 1].second, u);
      }
    }
    if (t > s.back().first) c = s.back().second;
    Col* row = &cv.px[std::size_t(y) * cv.w];
    for (int x = 0; x < cv.w; ++x) row[x] = c;
  }
}

void glow(Canvas& cv, float cx, float cy, float r, Col c, float strength) {
  glow_ellipse(cv, cx, cy, r, r, c, strength);
}

void glow_ellipse(Canvas& cv, float cx, float cy, float rx, float ry, Col c, float strength) {
  const float ext = 2.2f;
  paint(cv, {cx - rx * ext, cy - ry * ext, cx + rx * ext, cy + ry * ext}, c, Mode::Add,
        [&](float x, float y) {
          float dx = (x - cx) / rx, dy = (y - cy) / ry;
          float q = dx * dx + dy * dy;
          // Pixels beyond 2.2 radii get zero weight and are skipped.
          if (q > ext * ext) return 0.0f;
          // The small subtraction makes the weight negative before the hard cut: exp(-1.6q) falls
          // to 0.0015 at q ≈ 4.06, about 2.02 radii. The glow therefore fades to nothing a little
          // inside the box instead of stepping off at 2.2 radii.
          return strength * (std::exp(-q * 1.6f) - 0.0015f);
        });
}

void rays(Canvas& cv, float cx, float cy, float a0, float a1, int count, float length, Col c,
          float strength, Rng& rng) {
  // Each ray's angle, width and strength are drawn up front, three draws per ray in order. The
  // per-pixel lambda therefore consumes no randomness.
  std::vector<float> ang(count), wid(count), str(count);
  for (int i = 0; i < count; ++i) {
    // Each ray sits in its own slot of the span, jittered to between 20% and 80% of the slot. With
    // a span of 0 to π and 4 rays, ray 0 falls between 0.157 and 0.628.
    ang[i] = a0 + (a1 - a0) * (float(i) + rng.range(0.2f, 0.8f)) / float(count);
    wid[i] = rng.range(0.015f, 0.05f);
    str[i] = rng.range(0.4f, 1.0f);
  }
  Box b{cx - length, cy - length, cx + length, cy + length};
  paint(cv, b, c, Mode::Add, [&](float x, float y) {
    float dx = x - cx, dy = y - cy;
    float d = len(dx, dy);
    // Skips pixels beyond the ray length and within 1 px of the source, where the angle is
    // ill-defined.
    if (d > length || d < 1) return 0.0f;
    float a = std::atan2(dy, dx);
    float k = 0;
    for (int i = 0; i < count; ++i) {
      float da = std::abs(a - ang[i]);
      // A triangular profile: full strength on the ray's axis, falling to zero at its angular
      // half-width.
      if (da < wid[i]) k += str[i] * (1 - da / wid[i]);
    }
    // A quadratic falloff along the ray: at half the length the weight is 0.25.
    float fall = 1 - d / length;
    return strength * k * fall * fall;
  });
}

void haze(Canvas& cv, float y, float half, Col c, float strength) {
  // The box reaches 2.5 half-widths on each side, where exp(-6.25) ≈ 0.002, so the Gaussian is
  // already negligible where it is cut.
  paint(cv, {0, y - half * 2.5f, float(cv.w), y + half * 2.5f}, c, Mode::Add, [&](float, float py) {
    float d = (py - y) / half;
    return strength * std::exp(-d * d);
  });
}

void stars(Canvas& cv, Box b, int count, Col c, Rng& rng) {
  for (int i = 0; i < count; ++i) {
    float x = rng.range(b.x0, b.x1), y = rng.range(b.y0, b.y1);
    float s = rng.uniform();
    // Squaring the uniform draw favours small stars: radii run from 0.6 to 2.2 px with a median of
    // about 1.0.
    float r = 0.6f + 1.6f * s * s;
    circle(cv, x, y, r, with_alpha(c, 0.35f + 0.65f * rng.uniform()), 0.8f, Mode::Add);
    // Only stars with s above 0.85, roughly the largest 15%, get an extra glow of five times their
    // radius.
    if (s > 0.85f) glow(cv, x, y, r * 5, c, 0.25f);
  }
}

void motes(Canvas& cv, Box b, int count, Col c, Rng& rng) {
  for (int i = 0; i < count; ++i) {
    float x = rng.range(b.x0, b.x1), y = rng.range(b.y0, b.y1);
    float r = rng.range(2.0f, 7.0f);
    glow(cv, x, y, r, c, rng.range(0.15f, 0.5f));
  }
}

std::vector<std::uint8_t> to_bytes(const Canvas& cv, bool alpha) {
  const int ch = alpha ? 4 : 3;
  std::vector<std::uint8_t> out(std::size_t(cv.w) * cv.h * ch);
  // Rounds to the nearest level after clamping, so negative light becomes 0 and anything at or
  // above 1 becomes 255.
  auto q = [](float v) { return std::uint8_t(int(clamp01(v) * 255.0f + 0.5f)); };
  // A touch of tone mapping keeps added light from clipping harshly.
  auto tm = [](float v) { return v <= 0.8f ? v : 0.8f + 0.2f * std::tanh((v - 0.8f) / 0.2f); };
  // The horizontal half of the vignette term is computed once per column, with x weighted by 0.8
  // against y.
  std::vector<float> col(std::size_t(cv.w));
  for (int x = 0; x < cv.w; ++x) {
    float dx = (float(x) / float(cv.w) - 0.5f) * 2;
    col[std::size_t(x)] = dx * dx * 0.8f;
  }
  std::size_t i = 0;
  for (int y = 0; y < cv.h; ++y) {
    float dy = (float(y) / float(cv.h) - 0.5f) * 2;
    const Col* row = &cv.px[std::size_t(y) * cv.w];
    for (int x = 0; x < cv.w; ++x) {
      const Col& p = row[x];
      float q2 = (col[std::size_t(x)] + dy * dy) * 0.5f;
      // At a corner q2 = (0.8 + 1) / 2 = 0.9, so k = 1 − 1.296 × vignette. A vignette of 0.55
      // leaves about 29% of the light. At the centre k is 1, and k never goes below 0.
      float k = std::max(0.0f, 1 - cv.vignette * q2 * q2 * 1.6f);
      out[i++] = q(tm(p.r * k));
      out[i++] = q(tm(p.g * k));
      out[i++] = q(tm(p.b * k));
      // Alpha is quantised directly, with no vignette or tone mapping.
      if (alpha) out[i++] = q(p.a);
    }
  }
  return out;
}

bool write_png(const std::string& path, const Canvas& cv, bool alpha) {
  std::vector<std::uint8_t> bytes = to_bytes(cv, alpha);
  // The context is freed by the unique_ptr on every return path.
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
  if (!ctx) return false;
  // The encoder writes into an internal buffer instead of a file, so the bytes can go through the
  // temporary-file rename below.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  // Low compression with only the Up and Sub filters trades file size for encoding speed.
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 2);
  spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP | SPNG_FILTER_CHOICE_SUB);
  spng_ihdr ihdr{};
  ihdr.width = std::uint32_t(cv.w);
  ihdr.height = std::uint32_t(cv.h);
  ihdr.bit_depth = 8;
  ihdr.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
  if (spng_set_ihdr(ctx.get(), &ihdr)) return false;
  if (spng_encode_image(ctx.get(), bytes.data(), bytes.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) return false;
  std::size_t len = 0;
  int err = 0;
  // The buffer is handed over to the caller and is released with free by the unique_ptr below.
  void* png = spng_get_png_buffer(ctx.get(), &len, &err);
  if (!png || err) return false;
  std::unique_ptr<void, decltype(&free)> owned(png, &free);
  // Written beside the target and renamed over it, so an interrupted run leaves no half file.
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(png, 1, len, f) == len;
  // The file is closed whether or not the write succeeded, and either failure makes the result
  // false.
  ok = std::fclose(f) == 0 && ok;
  // The rename happens only after a complete write and a clean close.
  return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace art
