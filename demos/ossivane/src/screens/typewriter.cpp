/*
 * Shows the scene text a whole grapheme cluster at a time, counted from the seconds since the
 * reveal began.
 */
#include "screens/typewriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/saturate.hpp"
#include "platform/monotonic_clock.hpp"
#include "text/text.hpp"

namespace ossivane::screens {

std::string_view typewriter_prefix(state::App& app) {
  if (!app.scene_view) return {};
  const std::string_view text = app.scene_view->text;
  if (app.text_revealed) return text;
  const auto clusters = text::grapheme_clusters(text);
  const float elapsed = platform::seconds_between(app.reveal_started_at, platform::monotonic_now());
  const std::uint64_t n = std::max<std::uint64_t>(
      1, common::saturate<std::uint64_t>(std::floor(elapsed * kRevealClustersPerSecond)));
  if (n < clusters.size()) return text.substr(0, clusters[n - 1].second);
  // From here on, later calls return the whole text without clustering it again, until something
  // clears the flag.
  app.text_revealed = true;
  return text;
}

}  // namespace ossivane::screens
