// Every picture the built-in story names is one of the embedded pictures: a renamed picture
// would otherwise fall back to procedural art without a word.
#include <gtest/gtest.h>

#include "images/image_store.hpp"
#include "images/picture_names.hpp"
#include "images/picture_table.hpp"
#include "story/story.hpp"

namespace ossivane::app {
namespace {

bool embedded(std::string_view name) {
  return images::find_picture(images::normalise_picture_name(name)) != nullptr;
}

TEST(BuiltinPictures, EveryBackgroundAndIllustrationOfTheStoryIsEmbedded) {
  auto story = story::parse_story(story::embedded_story_document(), story::kEmbeddedStoryLabel);
  ASSERT_TRUE(story) << story.error().one_line();
  for (const auto& room : story->document.rooms) {
    EXPECT_TRUE(embedded(images::room_background_picture(room.background)))
        << "room " << room.id << ": " << room.background;
  }
  std::size_t illustrated = 0;
  for (const auto& node : story->document.nodes) {
    const auto& asset = node.visual.asset;
    if (!asset || asset->empty()) continue;
    ++illustrated;
    EXPECT_TRUE(embedded(*asset)) << "node " << node.id << ": " << *asset;
  }
  EXPECT_GT(illustrated, 0u);
}

}  // namespace
}  // namespace ossivane::app
