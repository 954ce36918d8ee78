// Building the one App of a run, and putting it back into its start state in place when a
// relaunch fails.
#pragma once

#include <chrono>

#include "common/error.hpp"
#include "state/app.hpp"

namespace ossivane::app {

// How long an idle title shows its first mood before the next one.
inline constexpr std::chrono::milliseconds kFirstMoodDelay{3500};

// The App on the title screen: the settings' language and its fonts, a fresh frame, empty
// caches, the menu sheet, the clocks at now, the reduced-motion decision and whether a continue
// save exists. Fails only when the embedded Spanish or English catalogue cannot be loaded.
[[nodiscard]] common::Result<state::App> new_app();

// The start state again, in place: the language is read anew from the settings file, fonts,
// pictures and the menu sheet are loaded again, the playthrough and the gallery list go. The
// window, the per-language fonts, the presenter's tables and the reduced-motion decision stay.
// Fails as new_app does (then the App is on the title screen without a playthrough).
[[nodiscard]] common::Status reset_app(state::App& app);

}  // namespace ossivane::app
