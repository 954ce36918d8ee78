/*
 * Adapts the App to the story engine's PlayStarter, so that restoring a saved game ends in
 * app::start_playing.
 */
#include "app/play_starter.hpp"

#include <utility>

#include "app/actions.hpp"

namespace ossivane::app {

common::Status AppPlayStarter::start_playing(story::Playthrough p) {
  return app::start_playing(app_, std::move(p));
}

common::Status load_saved_game(state::App& app) {
  AppPlayStarter starter(app);
  return story::load_saved_game(starter);
}

}  // namespace ossivane::app
