/*
 * Hands the repaint to the one screen painter that matches app.screen; that painter draws the
 * whole frame from the App.
 */
#include "app/paint_screen.hpp"

#include "screens/gallery_screen.hpp"
#include "screens/options_screen.hpp"
#include "screens/play_screen.hpp"
#include "screens/prologue_end_screen.hpp"
#include "screens/resume_screen.hpp"
#include "screens/title_screen.hpp"

namespace ossivane::app {

void paint_screen(state::App& app) {
  using state::Screen;
  // Each Screen enumerator has its own case; a value outside them returns without painting.
  switch (app.screen) {
    case Screen::Title: screens::draw_title_screen(app); return;
    case Screen::Resume: screens::draw_resume_screen(app); return;
    case Screen::Options: screens::draw_options_screen(app); return;
    case Screen::Gallery: screens::draw_gallery_screen(app); return;
    case Screen::Play: screens::draw_play_screen(app); return;
    case Screen::PrologueEnd: screens::draw_prologue_end_screen(app); return;
  }
}

}  // namespace ossivane::app
