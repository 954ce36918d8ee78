// What painters need of text: the faces of a language, measuring, wrapping and drawing.
#pragma once

#include "text/font_discovery.hpp"  // IWYU pragma: export
#include "text/text_draw.hpp"       // IWYU pragma: export
#include "text/text_shaping.hpp"    // IWYU pragma: export
#include "text/text_wrap.hpp"       // IWYU pragma: export
