/*
 * Maps stored mood words to background picture names and derives the idle cycle from elapsed time
 * alone, so the mood at any instant can be recomputed without stored progress. idle_mood and
 * next_idle_change share one grid: the first change 3.5 s after idle_since, then one every 4 s,
 * wrapping through kIdleCycle.
 */
#include "screens/title_mood.hpp"

namespace ossivane::screens {

namespace {

constexpr std::array<std::string_view, kTitleMoodCount> kPictures = {
    "native_1080p/title/menu_bg_garden",        "native_1080p/title/menu_bg_candy",
    "native_1080p/title/menu_bg_glitch",        "native_1080p/title/menu_bg_surreal_poppy",
    "native_1080p/title/menu_bg_surreal_eyes",  "native_1080p/title/menu_bg_violet_blinds",
    "native_1080p/title/menu_bg_house_cloud",   "native_1080p/title/menu_bg_cosmic_trail",
    "native_1080p/title/menu_bg_smoking",
};

}  // namespace

std::optional<std::string_view> title_mood_picture(std::uint64_t mood) {
  // Words of nine or more name no picture.
  if (mood >= kPictures.size()) return std::nullopt;
  return kPictures[mood];
}

TitleMood idle_mood(platform::Instant idle_since, platform::Instant now) {
  // A clock reading at or before the restart counts as the start.
  if (now <= idle_since) return TitleMood::Garden;
  const auto elapsed = now - idle_since;
  if (elapsed < kIdleFirstChange) return TitleMood::Garden;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed - kIdleFirstChange);
  // At 12 s idle, 8500 ms have passed since the first change, which is step 2, VioletBlinds. At
  // 31.5 s it is 28000 ms, step 7, which wraps to index 0.
  const auto k = static_cast<std::uint64_t>(ms.count() / kIdleStep.count()) % kIdleCycle.size();
  return kIdleCycle[k];
}

platform::Instant next_idle_change(platform::Instant next, platform::Instant now) {
  if (now < next) return next;
  // Every whole step at once: the same instant as stepping one at a time while now >= next.
  const auto steps = (now - next) / kIdleStep + 1;
  return next + steps * kIdleStep;
}

}  // namespace ossivane::screens
