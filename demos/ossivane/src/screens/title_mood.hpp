// The nine backgrounds of the title screen and the idle cycle that walks through them while
// the first entry stays selected.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/monotonic_clock.hpp"

namespace ossivane::screens {

// Stored in the App as a plain word (title_mood, previous_mood).
enum class TitleMood : std::uint64_t {
  Garden = 0,
  Candy = 1,
  Glitch = 2,
  SurrealPoppy = 3,
  SurrealEyes = 4,
  VioletBlinds = 5,
  HouseCloud = 6,
  CosmicTrail = 7,
  Smoking = 8,
};

inline constexpr std::size_t kTitleMoodCount = 9;

// Candy and Glitch belong to the options and quit entries, so the cycle leaves them out.
inline constexpr std::array<TitleMood, 7> kIdleCycle = {
    TitleMood::SurrealPoppy, TitleMood::SurrealEyes, TitleMood::VioletBlinds,
    TitleMood::HouseCloud,   TitleMood::CosmicTrail, TitleMood::Smoking,
    TitleMood::Garden,
};

// Garden holds this long after the selection returns to the first entry...
inline constexpr std::chrono::milliseconds kIdleFirstChange{3500};
// ...then the mood changes this often.
inline constexpr std::chrono::milliseconds kIdleStep{4000};

// The picture of a stored mood word; nothing for a word that names no mood.
std::optional<std::string_view> title_mood_picture(std::uint64_t mood);

// The idle cycle's mood at now for a cycle that restarted at idle_since.
TitleMood idle_mood(platform::Instant idle_since, platform::Instant now);

// The first instant of the grid idle_since + 3.5 s + 4k s that lies after now, when now has
// reached next; otherwise next unchanged.
platform::Instant next_idle_change(platform::Instant next, platform::Instant now);

}  // namespace ossivane::screens
