// Writes the seeds of player_files_fuzz: continue saves, gallery files and settings files as
// the game itself writes them, each behind the byte that picks its reader. The files are
// written in a scratch folder by the real autosave and settings writers, with the wall clock
// held still so that the seeds come out the same on every run.
//
//   write_player_file_seeds <folder>
#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/files.hpp"
#include "common/process.hpp"
#include "platform/clock.hpp"
#include "story/language.hpp"
#include "story/playthrough.hpp"
#include "story/runtime.hpp"
#include "story/settings.hpp"

namespace {

using namespace ossivane;
namespace fs = std::filesystem;

constexpr char kSave = '0', kGallery = '1', kSettings = '2';
// 2023-11-14 22:13:20 UTC.
constexpr std::uint64_t kSavedAt = platform::kUnixEpochIn100ns + 1700000000ULL * 10000000ULL;

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "write_player_file_seeds: %s\n", why.c_str());
  std::exit(1);
}

void copy_seed(const fs::path& from, char kind, const fs::path& to) {
  auto bytes = common::read_file(from);
  if (!bytes) die(bytes.error().one_line());
  if (auto written = common::write_file(to, std::string(1, kind) + *bytes); !written) {
    die(written.error().one_line());
  }
}

// Takes the first (or last) enabled visible choice, `steps` times or until an ending.
void walk(story::Playthrough& p, int steps, bool last) {
  for (int i = 0; i < steps; ++i) {
    const auto node = story::find_node(p.story, p.state.node);
    if (!node) die(node.error().one_line());
    const auto choices = story::visible_choices(p.story.document.continue_label, p.state, **node);
    std::size_t pick = choices.size();
    for (std::size_t k = 0; k < choices.size(); ++k) {
      if (choices[k].enabled && (pick == choices.size() || last)) pick = k;
    }
    if (pick == choices.size()) return;
    if (auto chosen = story::choose(p, pick); !chosen) return;  // an ending
    if (p.save_error) die(*p.save_error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) die("usage: write_player_file_seeds <folder>");
  const fs::path out(argv[1]);
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) die(ec.message());

  std::string scratch_template = (fs::temp_directory_path() / "player-file-seeds-XXXXXX").string();
  if (!::mkdtemp(scratch_template.data())) die("no scratch folder");
  const fs::path scratch(scratch_template);
  const fs::path saves = scratch / "saves";

  {
    // Only the player's files in the environment: the built-in story, autosave on.
    common::process::FakeProcess process({"ossivane"}, {{"OSSIVANE_SAVES", saves.native()},
                                                        {"OSSIVANE_SETTINGS", (scratch / "settings.json").native()}});
    platform::FakeWallClock clock(kSavedAt);

    auto p = story::new_playthrough();
    if (!p) die(p.error().one_line());
    if (auto restarted = story::restart_playthrough(*p); !restarted) die(restarted.error().one_line());
    if (p->save_error) die(*p->save_error);
    copy_seed(saves / "continue.json", kSave, out / "continue_new_game");
    copy_seed(saves / "gallery.json", kGallery, out / "gallery_new_game");

    walk(*p, 3, false);
    copy_seed(saves / "continue.json", kSave, out / "continue_three_choices");
    walk(*p, 9, false);
    copy_seed(saves / "continue.json", kSave, out / "continue_twelve_choices");

    // A second playthrough on other choices; the gallery keeps what the first unlocked.
    if (auto restarted = story::restart_playthrough(*p); !restarted) die(restarted.error().one_line());
    walk(*p, 12, true);
    copy_seed(saves / "continue.json", kSave, out / "continue_other_route");
    copy_seed(saves / "gallery.json", kGallery, out / "gallery_two_routes");

    for (const story::Language language : story::kAllLanguages) {
      if (auto written = story::write_settings_language(language); !written) {
        die(written.error().one_line());
      }
      copy_seed(scratch / "settings.json", kSettings,
                out / ("settings_" + std::string(story::language_code(language))));
    }
  }
  fs::remove_all(scratch, ec);
  return 0;
}
