/*
 * room_background_picture adds the native_1080p/bg/bg_ prefix to a bare key, even an empty one. It
 * returns any key that contains a slash or a backslash unchanged. illustration_candidates puts the
 * given previous name first, then the cg_ path and the plain path. It drops a candidate only when
 * it equals the entry just before it.
 */
#include "images/picture_names.hpp"

#include <gtest/gtest.h>

namespace ossivane::images {
namespace {

TEST(PictureNames, BackgroundKeysWithAFolderNameThePictureItself) {
  EXPECT_EQ(room_background_picture("void"), "native_1080p/bg/bg_void");
  EXPECT_EQ(room_background_picture("rooms/void"), "rooms/void");
  EXPECT_EQ(room_background_picture("rooms\\void.png"), "rooms\\void.png");
  EXPECT_EQ(room_background_picture(""), "native_1080p/bg/bg_");
}

TEST(PictureNames, IllustrationCandidatesSkipARepeatOfThePreviousName) {
  using V = std::vector<std::string>;
  EXPECT_EQ(illustration_candidates(std::nullopt, "wake"),
            (V{"native_1080p/cg/cg_wake", "native_1080p/cg/wake"}));
  // An empty previous name is still listed as a candidate. Only nullopt leaves it out.
  EXPECT_EQ(illustration_candidates(std::string(""), "wake"),
            (V{"", "native_1080p/cg/cg_wake", "native_1080p/cg/wake"}));
  // The cg_ candidate equals the previous name, so it is dropped once.
  EXPECT_EQ(illustration_candidates(std::string("native_1080p/cg/cg_wake"), "wake"),
            (V{"native_1080p/cg/cg_wake", "native_1080p/cg/wake"}));
  // Only the one before counts: the third repeats the first, and stays.
  EXPECT_EQ(illustration_candidates(std::string("native_1080p/cg/x"), "x"),
            (V{"native_1080p/cg/x", "native_1080p/cg/cg_x", "native_1080p/cg/x"}));
}

}  // namespace
}  // namespace ossivane::images
