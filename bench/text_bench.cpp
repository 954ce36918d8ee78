// Measuring, wrapping and drawing text against one shaping of the same text on a ready
// HarfBuzz font: a 600-character Latin paragraph and a 150-cluster Japanese one.
#include <hb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ratio.hpp"
#include "text/font_face.hpp"
#include "text/text_draw.hpp"
#include "text/text_shaping.hpp"
#include "text/text_wrap.hpp"

namespace {

using namespace ossivane::text;
using ossivane::pixels::FrameBuffer;

// The main function prints this paragraph's character and cluster counts to stderr at start-up.
const std::string kLatin =
    "At the edge of the harbour the old lighthouse keeper counted the boats coming home, one by "
    "one, while the wind carried salt and the smell of tar across the empty square. Nobody "
    "remembered when the lamp had last failed, yet everyone in the village spoke of that winter "
    "as if it had happened yesterday: the fog so thick that even the gulls walked, the bells "
    "ringing without pause, and a girl with a lantern who climbed the tower alone. Some said she "
    "was the keeper's daughter; others swore she came from the sea itself and vanished with the "
    "tide. Tonight the sky was clear, and the keeper waited still.";

const std::string kJapanese =
    "港のはずれに立つ古い灯台で、守り人は帰ってくる船を一隻ずつ数えていた。風は潮とタールの匂いを運び、"
    "誰もいない広場を吹き抜けていく。灯りが最後に消えたのがいつだったか、覚えている者はいない。それでも村の"
    "人々は、あの冬のことを昨日のように語る。霧が深くて、鐘は鳴りやまず、少女がひとりで塔へと登った夜を。";

constexpr float kSize = 20;
constexpr std::int32_t kWrapWidth = 900;

struct Sample {
  const char* name;
  const char* path;
  std::uint32_t index;
  const std::string* text;
};
// Fixed system font paths. If a file is absent, face_of ends the process before any benchmark
// runs.
const Sample kSamples[] = {
    {"latin", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &kLatin},
    {"japanese", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, &kJapanese},
};

// Loads each sample's font once and keeps it in a static map keyed by sample name. Every benchmark
// of that sample and the line count in main then share it. std::map never moves its nodes on
// insertion, so the returned references stay valid.
FontFace& face_of(const Sample& s) {
  static std::map<std::string, FontFace> faces;
  auto it = faces.find(s.name);
  if (it == faces.end()) {
    // A one-element array holding the face index to load from the file.
    const std::uint32_t index[] = {s.index};
    auto face = load_font_face(s.path, index);
    if (!face) {
      std::fprintf(stderr, "cannot load %s\n", s.path);
      std::exit(1);
    }
    it = faces.emplace(s.name, std::move(*face)).first;
  }
  return it->second;
}

// The peer: one hb_shape of the text on a font made once, into a reused buffer.
struct Peer {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  explicit Peer(const FontFace& f) {
    // The blob points at the FontFace's bytes read-only and without a release callback, so those
    // bytes must outlive the Peer. They do, because the face lives in face_of's static map.
    blob = hb_blob_create(reinterpret_cast<const char*>(f.bytes->data()),
                          static_cast<unsigned>(f.bytes->size()), HB_MEMORY_MODE_READONLY, nullptr,
                          nullptr);
    face = hb_face_create(blob, f.face_index);
    font = hb_font_create(face);
    buffer = hb_buffer_create();
  }
  // Releases the objects in the reverse of the order they were created.
  ~Peer() {
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
  // Clearing the contents keeps the buffer's storage for reuse. Guessing segment properties sets
  // direction, script and language from the text. The glyph count is returned so DoNotOptimize has
  // a result to hold.
  unsigned shape(const std::string& text) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0,
                       static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    return hb_buffer_get_length(buffer);
  }
};

void BM_hb_shape(benchmark::State& state, const Sample* s) {
  Peer peer(face_of(*s));
  // The font and buffer are made before the loop, so only the shaping call is timed.
  for (auto _ : state) benchmark::DoNotOptimize(peer.shape(*s->text));
}

void BM_text_width(benchmark::State& state, const Sample* s) {
  const FontFace& face = face_of(*s);
  for (auto _ : state) benchmark::DoNotOptimize(text_width(face, *s->text, kSize));
}

void BM_wrap_text(benchmark::State& state, const Sample* s) {
  const FontFace& face = face_of(*s);
  for (auto _ : state) benchmark::DoNotOptimize(wrap_text(face, *s->text, kWrapWidth, kSize));
}

void BM_draw_text(benchmark::State& state, const Sample* s) {
  const FontFace& face = face_of(*s);
  // Wide enough for the whole line, so every glyph is blended.
  const auto width = static_cast<std::uint64_t>(std::ceil(text_width(face, *s->text, kSize))) + 40;
  FrameBuffer frame(width, 40, 0xFF202020);
  draw_text(frame, face, *s->text, 10, 6, kSize, 0xF0E0C0);  // fills the glyph cache
  for (auto _ : state) {
    draw_text(frame, face, *s->text, 10, 6, kSize, 0xF0E0C0);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<tamsel_bench::Comparison> comparisons;
  for (const Sample& s : kSamples) {
    const std::string n = s.name;
    // Printed to stderr so it stays apart from the benchmark table and ratio lines on stdout.
    std::fprintf(stderr, "%s paragraph: %zu characters, %zu grapheme clusters, %zu lines at %d px\n",
                 s.name, [&] {
                   std::size_t chars = 0;
                   // Counts every byte that is not a UTF-8 continuation byte, so a character of
                   // any length counts once. A three-byte Japanese character adds 1.
                   for (unsigned char c : *s.text) chars += (c & 0xC0) != 0x80;
                   return chars;
                 }(),
                 grapheme_clusters(*s.text).size(),
                 wrap_text(face_of(s), *s.text, kWrapWidth, kSize).size(), kWrapWidth);
    // Names take the form BM_<what>/<sample>, the same strings the comparisons below are built
    // from.
    benchmark::RegisterBenchmark(("BM_hb_shape/" + n).c_str(), BM_hb_shape, &s);
    benchmark::RegisterBenchmark(("BM_text_width/" + n).c_str(), BM_text_width, &s);
    benchmark::RegisterBenchmark(("BM_wrap_text/" + n).c_str(), BM_wrap_text, &s);
    benchmark::RegisterBenchmark(("BM_draw_text/" + n).c_str(), BM_draw_text, &s);
    // Each of the three operations is compared against one shaping of the same sample.
    for (const char* what : {"text_width", "wrap_text", "draw_text"}) {
      comparisons.push_back({std::string(what) + "_" + n, "BM_" + std::string(what) + "/" + n,
                             "BM_hb_shape/" + n});
    }
  }
  return tamsel_bench::run(argc, argv, comparisons);
}
