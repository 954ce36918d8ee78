// Whole-screen paints of the title, resume and options screens against the full-frame peer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "common/process.hpp"
#include "frame_peer.hpp"
#include "platform/monotonic_clock.hpp"
#include "ratio.hpp"
#include "screens/options_screen.hpp"
#include "screens/resume_screen.hpp"
#include "screens/title_mood.hpp"
#include "screens/title_screen.hpp"
#include "images/picture_table.hpp"
#include "state/app.hpp"
#include "story/localizer.hpp"
#include "text/font_discovery.hpp"
#include "ui/style_query.hpp"

namespace {

using namespace std::chrono_literals;
using ossivane::screens::TitleMood;
namespace state = ossivane::state;

// One App per screen, painted once before timing so pictures and fonts are loaded.
std::unique_ptr<state::App> make_app(ossivane::story::Language language) {
  auto app = std::make_unique<state::App>();
  // A failed localizer load is tolerated and the App keeps its default localizer. A missing font
  // set is caught later by ready.
  auto localizer = ossivane::story::load_localizer(language);
  if (localizer) app->localizer = std::move(*localizer);
  app->fonts = ossivane::text::load_font_set(ossivane::story::language_code(language));
  app->style_sheet = ossivane::ui::load_menu_style();
  app->frame = ossivane::pixels::FrameBuffer(1920, 1080, state::kStartFill);
  const auto now = ossivane::platform::monotonic_now();
  // All the timing fields start at the same instant, with the next mood scheduled 3500 ms after
  // it.
  app->title_frame_at = app->mood_changed_at = app->idle_since = app->hover_clock = now;
  app->next_mood_at = now + 3500ms;
  return app;
}

// An errored run is not recorded by RecordingReporter, so its median lookup fails and run prints
// no ratio line for that comparison.
bool ready(const state::App& app, benchmark::State& bench) {
  if (app.fonts) return true;
  bench.SkipWithError("no system fonts");
  return false;
}

void BM_title_crossfade_frame(benchmark::State& bench) {
  // Both fakes are created before make_app and live until the function returns, so the App is
  // built and painted while they exist.
  ossivane::common::process::FakeProcess env({}, {});
  ossivane::platform::FakeMonotonicClock clock;
  auto app = make_app(ossivane::story::Language::Spanish);
  if (!ready(*app, bench)) return;
  // Halfway through the fade from Garden into the first idle mood, the pointer on the resume
  // region with its highlight rising; the clock stands still, so every frame is the same one.
  app->idle_since = clock.now() - 3600ms;
  app->title_mood = static_cast<std::uint64_t>(TitleMood::SurrealPoppy);
  app->previous_mood = static_cast<std::uint64_t>(TitleMood::Garden);
  app->crossfading = true;
  app->mood_changed_at = clock.now() - 110ms;
  app->mouse_x = 900, app->mouse_y = 650;
  app->overlay_hover = {0.6f, 0.0f, 0.0f};
  app->title_frame_at = clock.now();
  // This is an untimed paint. If it ended the crossfade or changed the hover value, the timed
  // frames would not be the intended mid-fade one, so the benchmark is skipped instead.
  ossivane::screens::draw_title_screen(*app);
  if (!app->crossfading || app->overlay_hover[0] != 0.6f) {
    bench.SkipWithError("not mid-crossfade");
    return;
  }
  for (auto _ : bench) {
    ossivane::screens::draw_title_screen(*app);
    benchmark::ClobberMemory();
  }
}

void BM_title_fallback_frame(benchmark::State& bench) {
  ossivane::common::process::FakeProcess env({}, {});
  ossivane::platform::FakeMonotonicClock clock;
  auto app = make_app(ossivane::story::Language::Spanish);
  if (!ready(*app, bench)) return;
  // Clears the stored entry for the title overlay in its original art, so the title screen is
  // painted without that picture.
  app->images.entries[ossivane::images::image_key(ossivane::images::kTitleOverlay,
                                                   ossivane::images::ArtVariant::Original)] =
      std::nullopt;
  // Both selection fields are set to the same value.
  app->title_selection = app->last_title_selection = 1;
  app->mouse_x = 700, app->mouse_y = 900;
  ossivane::screens::draw_title_screen(*app);
  for (auto _ : bench) {
    ossivane::screens::draw_title_screen(*app);
    benchmark::ClobberMemory();
  }
}

void BM_resume_frame(benchmark::State& bench) {
  ossivane::common::process::FakeProcess env({}, {});
  ossivane::platform::FakeMonotonicClock clock;
  auto app = make_app(ossivane::story::Language::Spanish);
  if (!ready(*app, bench)) return;
  app->save_exists = true;
  app->mouse_x = 900, app->mouse_y = 580;
  // An untimed first paint, so the loading work done by the first draw is kept out of the timed
  // loop.
  ossivane::screens::draw_resume_screen(*app);
  for (auto _ : bench) {
    ossivane::screens::draw_resume_screen(*app);
    benchmark::ClobberMemory();
  }
}

void BM_options_frame(benchmark::State& bench) {
  ossivane::common::process::FakeProcess env({}, {});
  ossivane::platform::FakeMonotonicClock clock;
  // Japanese rather than Spanish, so the options screen is measured with a CJK font set.
  auto app = make_app(ossivane::story::Language::Japanese);
  if (!ready(*app, bench)) return;
  app->options_cursor = 7;
  app->mouse_x = 1500, app->mouse_y = 640;
  ossivane::screens::draw_options_screen(*app);  // loads the per-language faces
  for (auto _ : bench) {
    ossivane::screens::draw_options_screen(*app);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_title_crossfade_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_title_fallback_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resume_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_options_frame)->Unit(benchmark::kMillisecond);
// Registered again in this binary so the peer is timed in the same run as the screens it is
// compared with.
BENCHMARK(tamsel_bench::BM_pixman_over_full_frame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The name must match the registered text exactly, namespace included, or every comparison is
  // silently left out.
  const char* peer = "tamsel_bench::BM_pixman_over_full_frame";
  return tamsel_bench::run(argc, argv,
                           {{"title_crossfade_frame", "BM_title_crossfade_frame", peer},
                            {"title_fallback_frame", "BM_title_fallback_frame", peer},
                            {"resume_frame", "BM_resume_frame", peer},
                            {"options_frame", "BM_options_frame", peer}});
}
