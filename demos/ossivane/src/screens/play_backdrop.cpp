/*
 * Builds the play backdrop as layers. The room picture is used when it decodes to something
 * usable; otherwise the procedural room is painted straight onto the frame first. The illustration
 * and the dimming are then stacked on top, and the pass runs through the cache when one is given.
 */
#include "screens/play_backdrop.hpp"

#include <vector>

#include "pixels/layers.hpp"
#include "ui/room_fallback.hpp"

namespace ossivane::screens {

void draw_play_backdrop(pixels::FrameBuffer& frame, const pixels::DecodedImage* room,
                        std::string_view fallback_key, const pixels::DecodedImage* art,
                        std::optional<std::uint32_t> dimming, pixels::LayerCache* cache) {
  std::vector<pixels::Layer> layers;
  if (room && pixels::usable(*room)) {
    layers.push_back(pixels::Layer::of_picture(*room, 0, 0));
  } else {
    // The fallback room is painted before the layer pass, so the later layers land over it.
    ui::draw_room_fallback(frame, fallback_key);
  }
  if (art) layers.push_back(pixels::Layer::of_picture(*art, 0, 0));
  if (dimming) layers.push_back(pixels::Layer::of_fill(0, 0, 1920, 1080, *dimming));
  if (cache) {
    pixels::draw_layers(frame, layers, *cache);
  } else {
    pixels::draw_layers(frame, layers);
  }
}

}  // namespace ossivane::screens
