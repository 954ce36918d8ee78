// The screen captures end to end: the real executable in a scratch folder, its files read back
// with the game's own decoder and compared with the same state painted in this process.
#include <sys/stat.h>

#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/actions.hpp"
#include "app/app_builder.hpp"
#include "app/captures.hpp"
#include "capture_pictures.hpp"
#include "capture_stories.hpp"
#include "common/process.hpp"
#include "images/picture_table.hpp"
#include "run_ossivane.hpp"
#include "screens/options_screen.hpp"
#include "screens/play_screen.hpp"
#include "screens/prologue_end_screen.hpp"
#include "screens/title_hot_regions.hpp"
#include "screens/title_screen.hpp"
#include "story/settings.hpp"

namespace ossivane::app {
namespace {

using namespace ossivane::app::testing;
using story::Language;
using story::StoryDocument;
namespace stories = capture_stories;

constexpr std::string_view kNoChange = "decisión door deshabilitada: Cerrada\n";

// The current folder and the player's folder of the child, both expected to hold only what the
// test puts there; stories and the settings file live beside them.
class CaptureCli : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(listing(player_.path()), std::vector<std::string>{}); }

  std::map<std::string, std::string> environment() const {
    auto env = player_environment(player_.path());
    for (const auto& [k, v] : extra_) env[k] = v;
    return env;
  }
  RunResult run(const std::vector<std::string>& args) {
    return run_ossivane(args, environment(), work_.path());
  }
  void use_story(const StoryDocument& d) {
    const fs::path p = inputs_ / "story.json";
    spit(p, common::json::write_pretty(d));
    extra_["OSSIVANE_STORY"] = p.string();
  }
  // A settings file the captures read and must leave as it is (checked at the end).
  void use_settings_language(Language language) {
    const fs::path p = inputs_ / "settings.json";
    spit(p, story::settings_text(language));
    extra_["OSSIVANE_SETTINGS"] = p.string();
    settings_ = story::settings_text(language);
  }
  void check_settings_unchanged() {
    if (!settings_.empty()) {
      EXPECT_EQ(slurp(inputs_ / "settings.json"), settings_);
    }
  }

  // The frame `paint` leaves in an App built here as the child builds its own: the same
  // environment, and a capture option among the arguments.
  pixels::FrameBuffer paint_here(const std::function<void(state::App&)>& paint) {
    common::process::FakeProcess process({"ossivane", "--capture"}, environment());
    auto app = new_app();
    if (!app) {
      ADD_FAILURE() << app.error().one_line();
      return {};
    }
    paint(*app);
    return std::move(app->frame);
  }

  // The capture `args` in the work folder: it must succeed with its confirmation line and
  // write a whole opaque frame.
  pixels::FrameBuffer captured(const std::vector<std::string>& args, std::string_view label) {
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, fmt::format("captura {}: {}\n", label, args[1]));
    auto frame = read_capture(work_ / args[1]);
    if (!frame) {
      ADD_FAILURE() << args[1] << " does not decode";
      return {};
    }
    EXPECT_EQ(frame->width, 1920u);
    EXPECT_EQ(frame->height, 1080u);
    EXPECT_TRUE(opaque(*frame)) << args[1];
    return std::move(*frame);
  }

  ScratchDir work_;
  ScratchDir player_;
  ScratchDir inputs_;
  std::map<std::string, std::string> extra_;
  std::string settings_;
};

TEST_F(CaptureCli, EveryCaptureConfirmsWithItsDefaultNameAndWritesAWholeOpaqueFrame) {
  const std::pair<const char*, const char*> cases[] = {
      {"--capture-resume", "captura de continuar partida: ossivane-resume.png\n"},
      {"--capture-options", "captura de opciones: ossivane-options.png\n"},
      {"--capture-gallery", "captura de la galería: ossivane-gallery.png\n"},
      {"--capture-end", "captura del cierre del prólogo: ossivane-prologue-end.png\n"},
      {"--capture-title", "captura del menú: ossivane-title.png\n"},
      {"--capture-play-hover", "captura del hover de una decisión: ossivane-play-hover.png\n"},
      {"--capture-play", "captura de escena: ossivane-play.png\n"},
  };
  for (const auto& [option, line] : cases) {
    const RunResult r = run({option});
    EXPECT_EQ(r.status, 0) << option << r.err;
    EXPECT_EQ(r.err, kBanner) << option;
    EXPECT_EQ(r.out, line);
  }
  std::vector<std::string> names = listing(work_.path());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, (std::vector<std::string>{"ossivane-gallery.png", "ossivane-options.png",
                                             "ossivane-play-hover.png", "ossivane-play.png",
                                             "ossivane-prologue-end.png", "ossivane-resume.png",
                                             "ossivane-title.png"}));
  for (const std::string& name : names) {
    const auto frame = read_capture(work_ / name);
    ASSERT_TRUE(frame) << name;
    EXPECT_EQ(frame->width, 1920u);
    EXPECT_EQ(frame->height, 1080u);
    EXPECT_TRUE(opaque(*frame)) << name;
  }
}

TEST_F(CaptureCli, NoCaptureWritesAPlayersFile) {
  // Only APPDATA: every player's file would land below it.
  ScratchDir appdata;
  const fs::path settings = appdata / "TamselEngine" / "Ossivane" / "settings.json";
  fs::create_directories(settings.parent_path());
  spit(settings, story::settings_text(Language::German));
  const std::map<std::string, std::string> env{{"APPDATA", appdata.path().string()}};
  const std::vector<std::vector<std::string>> commands = {
      {"--capture-resume", "a.png"},         {"--capture-options", "b.png", "ja"},
      {"--capture-gallery", "c.png", "40"},  {"--capture-end", "d.png"},
      {"--capture-title-hover", "e.png", "1"}, {"--capture-title", "f.png"},
      {"--capture-play-hover", "g.png", "6"}, {"--capture-play", "h.png", "9", "ko"},
  };
  for (const auto& args : commands) {
    const RunResult r = run_ossivane(args, env, work_.path());
    // Without the picture set the title hover capture fails; it must not write either.
    if (args[0] != "--capture-title-hover") {
      EXPECT_EQ(r.status, 0) << args[0] << r.err;
    }
  }
  EXPECT_EQ(listing(appdata.path()),
            (std::vector<std::string>{"TamselEngine", "TamselEngine/Ossivane",
                                      "TamselEngine/Ossivane/settings.json"}));
  EXPECT_EQ(slurp(settings), story::settings_text(Language::German));
}

TEST_F(CaptureCli, OnlyPngNamesAreWrittenAndAMissingFolderFailsWithTheSystemsError) {
  const RunResult png = run({"--capture-resume", "Shot.PNG"});
  EXPECT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.out, "captura de continuar partida: Shot.PNG\n");
  ASSERT_TRUE(read_capture(work_ / "Shot.PNG"));
  fs::remove(work_ / "Shot.PNG");

  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--capture-resume", "shot.jpg"},
       "no se pudo guardar la captura shot.jpg\n\nCaused by:\n    formato de imagen no admitido: jpg"},
      {{"--capture-options", "shot.bmp", "de"},
       "no se pudo guardar la captura shot.bmp\n\nCaused by:\n    formato de imagen no admitido: bmp"},
      {{"--capture-title", "shot"},
       "no se pudo guardar la captura shot\n\nCaused by:\n    formato de imagen no admitido: el "
       "nombre no tiene extensión"},
      {{"--capture-play", "missing/shot.png", "2"},
       "no se pudo guardar la captura missing/shot.png\n\nCaused by:\n    No such file or directory"},
  };
  for (const auto& [args, report] : cases) {
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << args[1];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, fmt::format("{}Error: {}\n", kBanner, report));
  }
  EXPECT_EQ(listing(work_.path()), std::vector<std::string>{});
}

// A write past the file-size limit fails with EFBIG instead of killing the program: the
// capture reports it, the old picture stays and no sibling is left behind.
TEST_F(CaptureCli, AFileSizeLimitFailsTheCaptureAndKeepsTheOldFile) {
  const RunResult first = run({"--capture-title", "shot.png"});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string old = slurp(work_ / "shot.png");
  // Room for everything the program prints, not for the picture.
  const rlim_t limit = old.size() / 2;
  ASSERT_GT(limit, 4096u) << "the picture is too small to tell the two apart";

  const RunResult r = run_ossivane({"--capture-title", "shot.png"}, environment(), work_.path(),
                                   {.file_size_limit = limit});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, fmt::format("{}Error: no se pudo guardar la captura shot.png\n\nCaused by:\n"
                               "    File too large\n",
                               kBanner));
  EXPECT_EQ(listing(work_.path()), std::vector<std::string>{"shot.png"});
  EXPECT_TRUE(slurp(work_ / "shot.png") == old) << "the old picture changed";
}

// A player's file that is huge (sparse: no disk used) or a FIFO neither stops nor blocks the
// program: it reads as absent, so the capture is the one made without it, and stays as it was.
TEST_F(CaptureCli, AHugeOrSpecialPlayersFileReadsAsAbsent) {
  const fs::path saves = inputs_ / "saves";
  fs::create_directories(saves);
  extra_["OSSIVANE_SAVES"] = saves.string();
  extra_["OSSIVANE_SETTINGS"] = (inputs_ / "settings.json").string();
  extra_["OSSIVANE_GALLERY"] = (inputs_ / "gallery.json").string();
  const RunResult plain_title = run({"--capture-title", "plain-title.png"});
  const RunResult plain_gallery = run({"--capture-gallery", "plain-gallery.png"});
  ASSERT_EQ(plain_title.status, 0) << plain_title.err;
  ASSERT_EQ(plain_gallery.status, 0) << plain_gallery.err;

  struct Case {
    const char* option;
    fs::path file;
    const char* reference;
  };
  const Case cases[] = {
      {"--capture-title", saves / "continue.json", "plain-title.png"},
      {"--capture-title", inputs_ / "settings.json", "plain-title.png"},
      {"--capture-gallery", inputs_ / "gallery.json", "plain-gallery.png"},
  };
  for (const Case& c : cases) {
    for (const bool fifo : {false, true}) {
      const std::string what = fmt::format("{} with a {} {}", c.option, fifo ? "FIFO" : "1 TiB",
                                           c.file.filename().string());
      if (fifo) {
        ASSERT_EQ(::mkfifo(c.file.c_str(), 0644), 0) << what;
      } else {
        spit(c.file, "");
        fs::resize_file(c.file, std::uintmax_t{1} << 40);
      }
      const RunResult r = run({c.option, "shot.png"});
      EXPECT_EQ(r.status, 0) << what << ": " << r.err;
      EXPECT_EQ(r.err, kBanner) << what;
      EXPECT_TRUE(slurp(work_ / "shot.png") == slurp(work_ / c.reference)) << what;
      EXPECT_EQ(fs::status(c.file).type(), fifo ? fs::file_type::fifo : fs::file_type::regular) << what;
      if (!fifo) {
        EXPECT_EQ(fs::file_size(c.file), std::uintmax_t{1} << 40) << what;
      }
      fs::remove(c.file);
    }
  }
}

// Standard error on a full device, or closed: every line meant for it is lost, and each run
// goes on exactly as when standard error is a file.
TEST_F(CaptureCli, AStandardErrorThatCannotBeWrittenChangesNothingElse) {
  const fs::path gallery = inputs_ / "gallery.json";
  const std::string corrupt = R"({"format": "ossivane-gallery", "schema": 1, "extra": 1})";
  spit(gallery, corrupt);
  extra_["OSSIVANE_GALLERY"] = gallery.string();
  struct Case {
    std::vector<std::string> args;
    const char* err;  // a piece of what standard error gets when it is a file
    const char* written;  // the file the run leaves in the work folder, if any
  };
  const Case cases[] = {
      // The options screen refreshes the gallery, and prints why it cannot.
      {{"--capture-options", "o.png", "en"}, "no se pudo abrir la galería: galería corrupta en ", "o.png"},
      {{"--capture-play", "p.png", "2", "ja"}, "", "p.png"},
      // Not --headless: its marker is the project folder's one, which the headless test owns.
      {{"--image-plan"}, "", nullptr},
      {{"--validate-story"}, "", nullptr},
      // The error report of a failed mode goes the same way.
      {{"--capture-title", "missing/t.png"}, "Error: no se pudo guardar la captura missing/t.png", nullptr},
  };
  for (const Case& c : cases) {
    const std::string name = fmt::format("{}", fmt::join(c.args, " "));
    const RunResult reference = run_ossivane(c.args, environment(), work_.path());
    EXPECT_NE(reference.err.find(c.err), std::string::npos) << name << ": " << reference.err;
    const std::string picture = c.written ? slurp(work_ / c.written) : "";
    if (c.written) {
      EXPECT_FALSE(picture.empty()) << name;
    }
    for (const Stderr sink : {Stderr::Full, Stderr::Closed}) {
      const std::string what = fmt::format("{} with standard error {}", name,
                                           sink == Stderr::Full ? "on /dev/full" : "closed");
      if (c.written) fs::remove(work_ / c.written);
      const RunResult r = run_ossivane(c.args, environment(), work_.path(), {.err = sink});
      EXPECT_EQ(r.status, reference.status) << what;
      EXPECT_EQ(r.out, reference.out) << what;
      if (c.written) {
        EXPECT_TRUE(slurp(work_ / c.written) == picture) << what;
      }
    }
  }
  EXPECT_EQ(slurp(gallery), corrupt);
}

TEST_F(CaptureCli, AnUnknownLanguageFailsBeforeAnythingIsPaintedOrSaved) {
  const std::vector<std::string> cases[] = {
      {"--capture-options", "out.png", "xx"},
      // The language is looked at before the file name.
      {"--capture-options", "out.jpg", "xx"},
      {"--capture-gallery", "out.png", "3", "xx"},
      {"--capture-end", "out.png", "EN"},
      {"--capture-play", "out.png", "0", "xx"},
  };
  for (const auto& args : cases) {
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, fmt::format("{}Error: idioma de captura desconocido: {}\n", kBanner, args.back()));
  }
  EXPECT_EQ(listing(work_.path()), std::vector<std::string>{});
}

TEST_F(CaptureCli, CapturesAreTheScreenPaintedInProcess) {
  // Options in Japanese, and the ending of the built-in story in Hindi with the player's
  // language German.
  use_settings_language(Language::German);
  const pixels::FrameBuffer options = captured({"--capture-options", "o.png", "ja"}, "de opciones");
  const pixels::FrameBuffer options_here = paint_here([](state::App& app) {
    ASSERT_TRUE(set_capture_language(app, "ja"));
    open_options(app);
    screens::draw_options_screen(app);
  });
  EXPECT_EQ(frame_difference(options, options_here), "");

  const pixels::FrameBuffer end = captured({"--capture-end", "e.png", "hi"}, "del cierre del prólogo");
  const pixels::FrameBuffer end_here = paint_here([](state::App& app) {
    ASSERT_TRUE(set_capture_language(app, "hi"));
    ASSERT_TRUE(start_new_game(app));
    for (int k = 0; k < 256 && app.screen != state::Screen::PrologueEnd; ++k) {
      app.text_revealed = true;
      choose_focused(app);
    }
    ASSERT_EQ(app.screen, state::Screen::PrologueEnd);
    screens::draw_prologue_end_screen(app);
  });
  EXPECT_EQ(frame_difference(end, end_here), "");
  check_settings_unchanged();
}

TEST_F(CaptureCli, PlayHoverPutsThePointerOnTheChosenRow) {
  use_settings_language(Language::German);
  // The embedded sheet: the list is 1240 px wide from x 340, rows of 92 px stack upward from
  // y 748; three rows start at 448, 552 and 656, one row at 656.
  const auto hovered_here = [&](std::size_t row) {
    return paint_here([row](state::App& app) {
      ASSERT_TRUE(start_new_game(app));
      app.text_revealed = true;
      app.mouse_x = 960;
      app.mouse_y = 702;
      app.choice_hover[row] = 1.0f;
      screens::draw_play_screen(app);
    });
  };

  use_story(stories::three_choices());
  const pixels::FrameBuffer ninth = captured({"--capture-play-hover", "nine.png", "0", "9"},
                                             "del hover de una decisión");
  EXPECT_EQ(frame_difference(ninth, hovered_here(2)), "");
  const pixels::FrameBuffer first = captured({"--capture-play-hover", "one.png", "0", "0"},
                                             "del hover de una decisión");
  EXPECT_NE(frame_difference(first, ninth), "");

  // Only "continue": the pointer still goes to the one row's centre, and the painter shows the
  // prompt instead of the row.
  use_story(stories::continue_only());
  const pixels::FrameBuffer prompt = captured({"--capture-play-hover", "go.png", "0", "9"},
                                              "del hover de una decisión");
  EXPECT_EQ(frame_difference(prompt, hovered_here(0)), "");
  check_settings_unchanged();
}

TEST_F(CaptureCli, PlayHoverWithoutChoicesFails) {
  const std::pair<StoryDocument, std::vector<std::string>> cases[] = {
      {stories::ends_at_once(), {"--capture-play-hover", "out.png"}},
      {stories::chain(1), {"--capture-play-hover", "out.png", "4", "1"}},
  };
  for (const auto& [story, args] : cases) {
    use_story(story);
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, fmt::format("{}Error: scene has no choices to capture\n", kBanner));
  }
  EXPECT_EQ(listing(work_.path()), std::vector<std::string>{});
}

TEST_F(CaptureCli, TheEndCaptureTakesAtMost255Steps) {
  for (const std::size_t steps : {0u, 255u}) {
    use_story(stories::chain(steps));
    const RunResult r = run({"--capture-end", "end.png", "ru"});
    EXPECT_EQ(r.status, 0) << steps << r.err;
    EXPECT_EQ(r.err, kBanner);
    EXPECT_EQ(r.out, "captura del cierre del prólogo: end.png\n");
    EXPECT_TRUE(read_capture(work_ / "end.png")) << steps;
    fs::remove(work_ / "end.png");
  }
  const std::pair<StoryDocument, std::string_view> failing[] = {
      {stories::chain(256), ""},
      // No step leaves the start: the end is out of reach, and the disabled choice says so once.
      {stories::shut_door(), kNoChange},
  };
  for (const auto& [story, line] : failing) {
    use_story(story);
    const RunResult r = run({"--capture-end", "end.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, fmt::format("{}{}Error: la ruta de captura no alcanzó el cierre del prólogo\n",
                                 kBanner, line));
  }
  EXPECT_EQ(listing(work_.path()), std::vector<std::string>{});
}

TEST_F(CaptureCli, StepLoopsEndOnceAStepChangesNothing) {
  use_story(stories::shut_door());
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--capture-play", "a.png", "18446744073709551615"}, "de escena"},
      {{"--capture-play-hover", "b.png", "18446744073709551615"}, "del hover de una decisión"},
      {{"--capture-gallery", "c.png", "18446744073709551615"}, "de la galería"},
  };
  for (const auto& [args, label] : cases) {
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << args[0] << r.err;
    EXPECT_EQ(r.err, fmt::format("{}{}", kBanner, kNoChange)) << args[0];
    EXPECT_EQ(r.out, fmt::format("captura {}: {}\n", label, args[1]));
  }
}

TEST_F(CaptureCli, TitleHoverWithoutTheOverlayFails) {
  {
    state::App app;
    if (images::load_image(app.images, images::kTitleOverlay, images::ArtVariant::Original)) {
      GTEST_SKIP() << "this build embeds the overlay";
    }
  }
  const RunResult r = run({"--capture-title-hover", "t.png", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, fmt::format("{}Error: missing native menu overlay\n", kBanner));
  EXPECT_EQ(listing(work_.path()), std::vector<std::string>{});
}

class EmbeddedPicturesCaptureCli : public CaptureCli {};

TEST_F(EmbeddedPicturesCaptureCli, TitleHoverOfAnItemPastTheLastIsTheLastRegion) {
  use_settings_language(Language::Japanese);
  const pixels::FrameBuffer ninth =
      captured({"--capture-title-hover", "nine.png", "9"}, "del hover del menú");
  const pixels::FrameBuffer here = paint_here([](state::App& app) {
    const auto* overlay =
        images::load_image(app.images, images::kTitleOverlay, images::ArtVariant::Original);
    ASSERT_NE(overlay, nullptr);
    const common::Rect quit = screens::title_hot_regions(overlay->width, overlay->height)[2];
    app.mouse_x = quit.x + quit.width / 2;
    app.mouse_y = quit.y + quit.height / 2;
    app.overlay_hover[2] = 1.0f;
    app.title_mood = 2;
    app.previous_mood = 2;
    screens::draw_title_screen(app);
  });
  EXPECT_EQ(frame_difference(ninth, here), "");
  const pixels::FrameBuffer options =
      captured({"--capture-title-hover", "one.png", "1"}, "del hover del menú");
  EXPECT_NE(frame_difference(options, ninth), "");
  check_settings_unchanged();
}

}  // namespace
}  // namespace ossivane::app
