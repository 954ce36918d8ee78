// Whole-screen paints of the play, gallery and prologue end screens on real nodes of the
// built-in story, each against pixman compositing one full 1920x1080 picture OVER a frame.
// The clock is held at one instant, so every iteration paints the same frame: the reveal
// frame is the one the unpaced typewriter repaints back to back.
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "common/process.hpp"
#include "frame_peer.hpp"
#include "platform/monotonic_clock.hpp"
#include "ratio.hpp"
#include "screens/gallery_screen.hpp"
#include "screens/play_screen.hpp"
#include "screens/prologue_end_screen.hpp"
#include "state/app.hpp"
#include "story/gallery_list.hpp"
#include "story/localizer.hpp"
#include "story/playthrough.hpp"
#include "text/text.hpp"
#include "ui/style_query.hpp"

namespace {

using namespace ossivane;

void need(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

void refresh_scene(state::App& app) {
  auto view = story::build_scene_view(*app.playthrough);
  need(view.has_value(), "scene view");
  story::localize_scene_view(app.localizer, *view);
  app.scene_view = std::move(*view);
}

// The App as the game builds it, in Spanish, standing on the node.
state::App make_app(std::string_view node) {
  // No WINDIR or LOCALAPPDATA (fontconfig finds the fonts) and a capture argument (no autosave).
  common::process::FakeProcess env({"ossivane", "--capture-play"}, {});
  state::App app;
  auto localizer = story::load_localizer(story::Language::Spanish);
  need(localizer.has_value(), "localizer");
  app.localizer = std::move(*localizer);
  app.fonts = text::load_font_set("es");
  need(app.fonts.has_value(), "fonts");
  app.style_sheet = ui::load_menu_style();
  app.frame = pixels::FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, state::kStartFill);
  auto p = story::new_playthrough();
  need(p.has_value(), "playthrough");
  need(story::restart_playthrough(*p).has_value(), "restart");
  for (int i = 0; i < 400 && p->state.node != node; ++i) need(story::choose(*p, 0).has_value(), "choose");
  need(p->state.node == node, "node");
  app.playthrough = std::move(*p);
  refresh_scene(app);
  return app;
}

// A three-line node text, half revealed, over its room and illustration: the hint shows.
void BM_play_frame_reveal(benchmark::State& state) {
  static state::App app = make_app("p02_doorman");
  platform::FakeMonotonicClock clock;
  const std::size_t clusters = text::grapheme_clusters(app.scene_view->text).size();
  const double half = (static_cast<double>(clusters / 2) + 0.5) / 72.0;
  app.reveal_started_at = clock.now() - std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::duration<double>(half));
  app.text_revealed = false;
  screens::draw_play_screen(app);  // pictures decoded, glyphs rasterised
  need(!app.text_revealed, "the text is still being revealed");
  for (auto _ : state) {
    screens::draw_play_screen(app);
    benchmark::ClobberMemory();
  }
}

// The whole text of a node with three choices, the pointer on the second row.
void BM_play_frame_choices(benchmark::State& state) {
  static state::App app = make_app("p01_dessert");
  platform::FakeMonotonicClock clock;
  need(app.scene_view->choices.size() == 3, "three choices");
  app.text_revealed = true;
  app.mouse_x = 960;
  app.mouse_y = 600;
  screens::draw_play_screen(app);
  for (auto _ : state) {
    screens::draw_play_screen(app);
    benchmark::ClobberMemory();
  }
}

// Every illustration unlocked, the tenth selected: its picture, the list and the caption.
void BM_gallery_frame(benchmark::State& state) {
  static state::App app = [] {
    state::App a = make_app("p01_buffet_intro");
    common::OrderedSet all;
    for (const auto& node : a.playthrough->story.document.nodes) {
      if (node.visual.asset && !node.visual.asset->empty()) all.insert(*node.visual.asset);
    }
    story::GalleryList list = story::build_gallery_entries(a.playthrough->story, all);
    a.gallery_entries = std::move(list.entries);
    a.gallery_total = list.total;
    a.gallery_index = 9;
    return a;
  }();
  screens::draw_gallery_screen(app);
  for (auto _ : state) {
    screens::draw_gallery_screen(app);
    benchmark::ClobberMemory();
  }
}

void BM_prologue_end_frame(benchmark::State& state) {
  static state::App app = make_app("p01_buffet_intro");
  screens::draw_prologue_end_screen(app);
  for (auto _ : state) {
    screens::draw_prologue_end_screen(app);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_play_frame_reveal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_play_frame_choices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gallery_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_prologue_end_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(tamsel_bench::BM_pixman_over_full_frame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kPeer = "tamsel_bench::BM_pixman_over_full_frame";
  return tamsel_bench::run(argc, argv,
                           {{"play_frame_reveal", "BM_play_frame_reveal", kPeer},
                            {"play_frame_choices", "BM_play_frame_choices", kPeer},
                            {"gallery_frame", "BM_gallery_frame", kPeer},
                            {"prologue_end_frame", "BM_prologue_end_frame", kPeer}});
}
