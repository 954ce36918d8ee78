// What lies under the play screen's interface: the room, the illustration over it and the
// dimming over both, drawn as layers. The reveal repaints the whole frame back to back, so the
// room row is left out where an opaque illustration row covers it, and such a row goes to
// memory already dimmed. The pixels are exactly those of blitting the room, blitting the
// illustration and filling the dimming one after the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pixels/frame_buffer.hpp"
#include "pixels/layer_cache.hpp"

namespace ossivane::screens {

// room and art are drawn unscaled at (0, 0), each pixel by its own alpha; without a room
// picture the procedural room of fallback_key is painted first. dimming, when given, is
// blended over (0, 0, 1920, 1080). With a cache, an unchanged backdrop is copied from it.
void draw_play_backdrop(pixels::FrameBuffer& frame, const pixels::DecodedImage* room,
                        std::string_view fallback_key, const pixels::DecodedImage* art,
                        std::optional<std::uint32_t> dimming, pixels::LayerCache* cache = nullptr);

}  // namespace ossivane::screens
