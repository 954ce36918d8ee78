// What a key does on each screen: a first press of a key the event handler does not keep for
// itself, or a held ArrowDown or ArrowUp.
#pragma once

#include "platform/key_code.hpp"
#include "state/app.hpp"

namespace ossivane::app {

// KeyR asks for a restart on every screen (once, however often it is pressed before the loop
// gets to it); every other key follows the current screen's bindings, and an unbound key
// does nothing, except on the play screen, where any key first shows the whole text.
void handle_key(state::App& app, platform::KeyCode key);

}  // namespace ossivane::app
