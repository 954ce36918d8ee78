// The table of embedded pictures: every name the game can ask for, with its size, whether it
// carries an alpha channel and, for a second name of one picture, the name that owns the
// picture. This is the one record of the picture names: the picture generator, the picture
// store and the start banner read it.
//
// Keep one entry per line in the form below: the build reads the entries from this file to
// know which pictures to generate and embed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ossivane::images {

inline constexpr bool kAlpha = true;
inline constexpr bool kOpaque = false;

struct PictureEntry {
  std::string_view name;  // normalised name, with its folder and ".png"
  std::uint32_t width;
  std::uint32_t height;
  bool alpha;                 // decodes with an alpha channel of its own
  std::string_view alias_of;  // empty, or the entry whose picture this name shares
};

// clang-format off
inline constexpr std::array<PictureEntry, 104> kPictureTable{{
    // Room backgrounds.
    {"native_1080p/bg/bg_castle_balcony.png", 1920, 1080, kAlpha, ""},
    {"native_1080p/bg/bg_castle_bedroom.png", 1920, 1080, kAlpha, ""},
    {"native_1080p/bg/bg_city_gate.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/bg/bg_earth_buffet.png", 1920, 1080, kAlpha, ""},
    {"native_1080p/bg/bg_throne_room.png", 1920, 1080, kAlpha, ""},
    {"native_1080p/bg/bg_void.png", 1920, 1080, kAlpha, ""},
    // Menu backgrounds and the title art fallback.
    {"native_1080p/title/menu_bg_candy.png", 1920, 1080, kAlpha, ""},
    {"native_1080p/title/menu_bg_cosmic_trail.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/title/menu_bg_garden.png", 1920, 1080, kAlpha, ""},
    {"native_1080p/title/menu_bg_glitch.png", 1920, 1080, kAlpha, ""},
    {"native_1080p/title/menu_bg_gold.png", 1920, 1080, kAlpha, ""},
    {"native_1080p/title/menu_bg_house_cloud.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/title/menu_bg_smoking.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/title/menu_bg_surreal_eyes.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/title/menu_bg_surreal_poppy.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/title/menu_bg_violet_blinds.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/title/ossivane_key_art.png", 1920, 1080, kAlpha, ""},
    // The title art overlay, with the title menu painted into it.
    {"title/ossivane_menu_overlay_native_705x1050.png", 705, 1050, kAlpha, ""},
    // Story illustrations.
    {"native_1080p/cg/cg_balcony.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/cg_council.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/cg_death.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/cg_decree.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/cg_kuro.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/cg_mirror.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/cg_reaction_a.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/cg_reaction_b.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/cg_reaction_c.png", 1920, 1080, kOpaque, "native_1080p/cg/cg_reaction_b.png"},
    {"native_1080p/cg/cg_scream.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/cg_soul_clerk_mid.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/cg_wake.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/next10_remaining1_00005_FIXED.png", 1920, 1080, kOpaque, "native_1080p/cg/p06_pip_chance.png"},
    {"native_1080p/cg/next10_remaining1_00006_approved.png", 1920, 1080, kOpaque, "native_1080p/cg/p06_pip_fall.png"},
    {"native_1080p/cg/next10_remaining1_00008_FIXED.png", 1920, 1080, kOpaque, "native_1080p/cg/p06_pip_description.png"},
    {"native_1080p/cg/p01_dessert.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p01_resist.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_accept_clerk.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_accept_gorou.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_arrival.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_assignment.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_choice.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_clerk_cause.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_clerk_ledger.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_clerk_moss.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_clerk_name.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_clerk_vacancy.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_explain_clerk.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_explain_gorou.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_fall.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_gorou_cause.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_gorou_name.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_gorou_refuse.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_gorou_what.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p02_stamp.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p03_bed_branch.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p03_doors_open.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p03_lira_nyxara.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p03_nemi_doctor.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_belly_marks.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_clinical_judgment.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_comparing.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_distracted_exam.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_examination.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_gorou_hoped.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_gorou_no.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_incomplete.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_leave.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_memory_choice.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_memory_loss.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_memory_question.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_nyxara_cover.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_nyxara_enters.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_nyxara_feels.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_orders.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_pain_question.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_recommendation.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_regal_gorou.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_regal_nyxara.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_seal_question.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_touch.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_truth_gorou.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p04_truth_nyxara.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p05_climax.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p05_explore.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p05_explore_alt.png", 1920, 1080, kOpaque, "native_1080p/cg/p05_explore.png"},
    {"native_1080p/cg/p05_lock.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p05_memory_transition.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p05_mirror_body.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p05_private_discovery.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p05_question.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_closing_choice.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_cup.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_dress_end.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_drink.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_drops.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_kuro_call.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_last_bell.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_memory_break.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_pip_chance.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_pip_description.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_pip_excuse.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_pip_fall.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_seal_glow.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_toast.png", 1920, 1080, kOpaque, ""},
    {"native_1080p/cg/p06_undressed_end.png", 1920, 1080, kOpaque, ""},
}};
// clang-format on

// The full-frame key art the title, resume and options painters fall back on.
inline constexpr std::string_view kTitleArtFallback = "native_1080p/title/ossivane_key_art.png";
// The title art overlay; its menu holds the title screen's three hot regions. Written without
// ".png", as every caller (painter, keys, wheel, clicks, captures) asks for it, so the store
// decodes it once under one key.
inline constexpr std::string_view kTitleOverlay = "title/ossivane_menu_overlay_native_705x1050";

inline constexpr std::size_t kPictureNameCount = kPictureTable.size();

// The entry with exactly this (normalised) name; case-sensitive.
constexpr const PictureEntry* find_picture(std::string_view name) {
  for (const PictureEntry& e : kPictureTable) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// The entry that owns the picture of this entry (itself unless it is a second name).
constexpr const PictureEntry& picture_owner(const PictureEntry& e) {
  if (e.alias_of.empty()) return e;
  const PictureEntry* owner = find_picture(e.alias_of);
  return owner ? *owner : e;
}

// How many distinct pictures the table holds.
constexpr std::size_t distinct_picture_count() {
  std::size_t n = 0;
  for (const PictureEntry& e : kPictureTable) n += e.alias_of.empty() ? 1 : 0;
  return n;
}

// The window icon: a separate 256x256 picture with alpha, not part of the table.
inline constexpr std::uint32_t kWindowIconSize = 256;

// The embedded PNG bytes of a table name (exact, normalised), or nothing.
std::optional<std::span<const unsigned char>> embedded_picture_bytes(std::string_view name);
// The embedded PNG bytes of the window icon.
std::span<const unsigned char> window_icon_png();

}  // namespace ossivane::images
