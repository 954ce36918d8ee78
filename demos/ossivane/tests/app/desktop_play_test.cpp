// The real executable on a real X server: started with nothing but a scratch APPDATA, played
// from the title to the prologue end with key presses and clicks sent through the server, and
// quit with Escape; then restarted with R. What the game does is read back from the player's
// files it writes (every step of the story is autosaved) and from the window's pixels. Prints
// the time to the first frame and the CPU an idle screen uses. A window of our own on the same
// server is resized from outside behind SDL's back.
#include <SDL.h>
#include <dirent.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/actions.hpp"
#include "common/process.hpp"
#include "images/image_store.hpp"
#include "images/picture_table.hpp"
#include "platform/event_loop.hpp"
#include "platform/game_window.hpp"
#include "screens/gallery_geometry.hpp"
#include "screens/options_screen.hpp"
#include "screens/play_geometry.hpp"
#include "screens/prologue_end_geometry.hpp"
#include "screens/resume_screen.hpp"
#include "screens/title_hot_regions.hpp"
#include "screens/title_menu.hpp"
#include "story/player_paths.hpp"
#include "story/playthrough.hpp"
#include "story/save_file.hpp"
#include "story/settings.hpp"
#include "story/story.hpp"
#include "support/child_process.hpp"
#include "support/look.hpp"
#include "ui/style_query.hpp"
#include "x_session.hpp"

namespace ossivane::app {
namespace {

using namespace desktop;
using common::Rect;

constexpr auto kPatience = 60s;  // for anything the game or the server must do once

struct Point {
  std::int32_t x, y;
};
Point centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// A spot on the play screen outside the continue zone and the choice rows: a click there only
// completes the text being revealed.
constexpr Point kNowhere{5, 5};

// CPU time of a process, all its threads, in nanoseconds.
std::optional<std::uint64_t> cpu_ns(pid_t pid) {
  const std::string tasks = fmt::format("/proc/{}/task", pid);
  DIR* dir = ::opendir(tasks.c_str());
  if (!dir) return std::nullopt;
  std::uint64_t total = 0;
  while (dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
    std::uint64_t ns = 0;
    if (in >> ns) total += ns;
  }
  ::closedir(dir);
  return total;
}

// What a process used of one core while the test slept for `span`.
struct CpuShare {
  std::uint64_t before_ns = 0;  // its CPU time when the span began
  double cpu_ms = 0;
  double wall_s = 0;
  double percent() const { return cpu_ms / (wall_s * 1000.0) * 100.0; }
};
std::optional<CpuShare> cpu_share_over(pid_t pid, std::chrono::seconds span) {
  const auto cpu_before = cpu_ns(pid);
  const auto wall_before = Clock::now();
  std::this_thread::sleep_for(span);
  const auto cpu_after = cpu_ns(pid);
  const double wall_s = std::chrono::duration<double>(Clock::now() - wall_before).count();
  if (!cpu_before || !cpu_after) return std::nullopt;
  return CpuShare{*cpu_before, double(*cpu_after - *cpu_before) / 1e6, wall_s};
}

// The threads of a process, from /proc.
std::size_t thread_count(pid_t pid) {
  std::error_code ec;
  std::size_t n = 0;
  for (fs::directory_iterator it(fmt::format("/proc/{}/task", pid), ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

// The parent of a process, from /proc.
std::optional<pid_t> parent_of(pid_t pid) {
  std::ifstream in(fmt::format("/proc/{}/stat", pid));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  char state = 0;
  pid_t ppid = 0;
  if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) != 2) return std::nullopt;
  return ppid;
}

// Our children running the game's executable, other than those we know.
std::vector<pid_t> game_children(const std::set<pid_t>& known) {
  std::vector<pid_t> found;
  DIR* dir = ::opendir("/proc");
  if (!dir) return found;
  const fs::path exe = fs::canonical(OSSIVANE_EXE);
  while (dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (*end != '\0' || pid <= 0 || known.contains(static_cast<pid_t>(pid))) continue;
    if (parent_of(static_cast<pid_t>(pid)) != ::getpid()) continue;
    std::error_code ec;
    if (fs::read_symlink(fmt::format("/proc/{}/exe", pid), ec) == exe) found.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(dir);
  return found;
}

// How many of a grid of samples differ between two pictures of the same size.
double changed_fraction(const pixels::FrameBuffer& a, const pixels::FrameBuffer& b) {
  if (a.width != b.width || a.height != b.height) return 1.0;
  int changed = 0, total = 0;
  for (std::uint64_t y = 5; y < a.height; y += 20) {
    for (std::uint64_t x = 5; x < a.width; x += 20) {
      ++total;
      changed += a.pixels[y * a.width + x] != b.pixels[y * a.width + x];
    }
  }
  return total ? double(changed) / total : 0.0;
}

// A painted frame has many colours; a window nothing was presented in yet is one flat colour.
bool shows_a_frame(const pixels::FrameBuffer& f) {
  std::set<std::uint32_t> colours;
  for (std::uint64_t y = 10; y < f.height; y += 30) {
    for (std::uint64_t x = 10; x < f.width; x += 30) colours.insert(f.pixels[y * f.width + x]);
  }
  return colours.size() >= 16;
}

// The player's state as the game saved it, and the same story played alongside in this
// process (autosave off) to say what each step must give.
struct Saved {
  story::StoryState state;
  std::vector<story::StoryState> rollback;
  bool operator==(const Saved&) const = default;
};

class DesktopPlay : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef TAMSEL_SANITIZED
    GTEST_SKIP() << "the desktop run is left out of the sanitizer build";
#endif
    for (const char* t : {"Xvfb", "xdotool", "xwd", "xprop"}) {
      ASSERT_TRUE(on_path(t)) << t << " is missing: scripts/setup.sh installs xvfb, xdotool, "
                                      "x11-apps and x11-utils";
    }
    // A game that restarts itself leaves its new instance to us when it ends.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    fs::create_directories(appdata());
    x_.emplace(scratch_ / "xvfb.log");
    ASSERT_FALSE(x_->display().empty()) << x_->why();
    // Where the game keeps the player's files under this APPDATA.
    env_.emplace(std::vector<std::string>{"ossivane"},
                 std::map<std::string, std::string>{{"APPDATA", appdata().string()}});
    continue_file_ = story::continue_save_path();
    settings_file_ = story::settings_path();
  }

  // A game that a failed test left running, started by one we started: stopped by its pid.
  void TearDown() override {
    for (pid_t pid : game_children({})) Child::adopt(pid).stop();
  }

  static bool on_path(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
      if (::access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
    }
    return false;
  }

  fs::path appdata() const { return scratch_ / "appdata"; }

  // The game's environment: ours, with this display, the scratch APPDATA and nothing that
  // would point the game's files elsewhere or choose another video driver or framebuffer;
  // then `extra`.
  std::vector<std::string> game_environment(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> env;
    for (const std::string& e : current_environment()) {
      const std::string name = e.substr(0, e.find('='));
      if (name.starts_with("OSSIVANE_") || name == "SDL_VIDEODRIVER" || name == "DISPLAY" ||
          name == "WAYLAND_DISPLAY" || name == "APPDATA" || name == "SDL_FRAMEBUFFER_ACCELERATION") {
        continue;
      }
      env.push_back(e);
    }
    env.push_back("DISPLAY=" + x_->display());
    env.push_back("APPDATA=" + appdata().string());
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }

  std::optional<Child> launch(const std::vector<std::string>& extra_env = {}, bool close_err = false) {
    return Child::start({.argv = {OSSIVANE_EXE},
                         .env = game_environment(extra_env),
                         .out = scratch_ / "game.out",
                         .err = scratch_ / "game.err",
                         .close_err = close_err});
  }

  // Starts the game and waits for its window and the window's first frame; none when any of
  // them does not come (the game is then stopped).
  std::optional<Child> launch_shown(const std::vector<std::string>& extra_env = {},
                                    bool close_err = false) {
    std::optional<Child> started = launch(extra_env, close_err);
    if (!started) return std::nullopt;
    window_ = window_of(started->pid());
    if (window_.empty() || !shows_a_frame_within(kPatience)) return std::nullopt;
    return started;
  }

  // New game from the title (through the resume screen when the title has its art).
  void click_new_game() {
    images::ImageStore pictures;
    const images::DecodedImage* overlay =
        images::load_image(pictures, images::kTitleOverlay, images::ArtVariant::Original);
    const ui::StyleSheet sheet = ui::load_menu_style();
    if (overlay) {
      click(centre(screens::title_hot_regions(overlay->width, overlay->height)[0]));
      click(centre(screens::resume_rows(screens::resume_rows_box(sheet))[1]));
    } else {
      click(centre(screens::title_menu_rows(screens::title_menu_box(sheet))[0]));
    }
  }

  // Runs an X tool to its end (stopped by its pid when it hangs); its standard output.
  std::optional<std::string> tool(std::vector<std::string> argv) {
    const fs::path out = scratch_ / "tool.out";
    fs::remove(out);
    auto t = Child::start({.argv = std::move(argv),
                           .env = {"DISPLAY=" + x_->display(), "PATH=/usr/bin:/bin"},
                           .out = out,
                           .err = scratch_ / "tool.err"});
    if (!t) return std::nullopt;
    const std::optional<int> status = t->wait_exit(30s);
    if (status != 0) return std::nullopt;
    return testing::slurp(out);
  }

  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_TRUE(tool(args)) << fmt::format("{}: {}", fmt::join(args, " "), testing::slurp(scratch_ / "tool.err"));
  }

  // The game's window, once it is there.
  // The newest visible window of the process. SDL maps a short-lived window of its own while
  // it starts, so a window that can no longer be read is looked up again (screenshot()).
  std::string visible_window(pid_t pid) {
    const auto out = tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
    if (!out) return {};
    std::string last;
    for (std::size_t at = 0; at < out->size();) {
      const std::size_t end = std::min(out->find('\n', at), out->size());
      if (end > at) last = out->substr(at, end - at);
      at = end + 1;
    }
    return last;
  }

  std::string window_of(pid_t pid) {
    window_pid_ = pid;
    std::string id;
    wait_for([&] { return !(id = visible_window(pid)).empty(); }, kPatience, 20ms);
    return id;
  }

  // The window manager is told the smallest size the game may be given.
  void expect_minimum_size_hint(const std::string& what) {
    const std::optional<std::string> hints = tool({"xprop", "-id", window_, "WM_NORMAL_HINTS"});
    ASSERT_TRUE(hints) << what << ": " << testing::slurp(scratch_ / "tool.err");
    EXPECT_NE(hints->find("program specified minimum size: 640 by 360"), std::string::npos)
        << what << ": " << *hints;
  }

  // A window's inner size as the X server has it, "WxH".
  std::optional<std::string> x_size(const std::string& window) {
    const auto out = tool({"xdotool", "getwindowgeometry", "--shell", window});
    if (!out) return std::nullopt;
    const auto value = [&](const std::string& key) -> std::string {
      const std::size_t at = out->find(key + "=");
      if (at == std::string::npos) return "?";
      const std::size_t from = at + key.size() + 1;
      return out->substr(from, out->find('\n', from) - from);
    };
    return value("WIDTH") + "x" + value("HEIGHT");
  }

  std::optional<pixels::FrameBuffer> screenshot() {
    auto dump = tool({"xwd", "-id", window_, "-silent"});
    if (!dump && window_pid_ > 0) {
      if (std::string id = visible_window(window_pid_); !id.empty() && id != window_) {
        window_ = id;
        dump = tool({"xwd", "-id", window_, "-silent"});
      }
    }
    if (!dump) return std::nullopt;
    return decode_xwd(*dump);
  }

  // Whether the window comes to show a frame: its pixels are no longer one flat colour.
  bool shows_a_frame_within(std::chrono::milliseconds limit, std::chrono::milliseconds every = 10ms) {
    return wait_for(
        [&] {
          const auto shot = screenshot();
          return shot && shows_a_frame(*shot);
        },
        limit, every);
  }

  // The next screen: the window's pixels once they differ from the last look's over much of
  // the window and have settled (two shots alike), written for a person to look at.
  pixels::FrameBuffer look(const std::string& name) {
    std::optional<pixels::FrameBuffer> last, now;
    const bool shown = wait_for(
        [&] {
          last = std::move(now);
          now = screenshot();
          return last && now && changed_fraction(*last, *now) == 0.0 &&
                 (!last_look_ || changed_fraction(*last_look_, *now) > 0.3);
        },
        kPatience, 100ms);
    EXPECT_TRUE(shown) << name << ": the window shows no new screen";
    if (!now) now = pixels::FrameBuffer(1920, 1080, 0);
    EXPECT_FALSE(testing::write_look(*now, "desktop_" + name).empty());
    last_look_ = now;
    return *now;
  }

  void click(Point p) {
    xdotool({"mousemove", "--window", window_, std::to_string(p.x), std::to_string(p.y), "click", "1"});
  }
  void key(const std::string& name) { xdotool({"key", name}); }

  std::optional<Saved> read_saved() {
    std::error_code ec;
    if (!fs::exists(continue_file_, ec)) return std::nullopt;
    const auto save = story::read_save_file(testing::slurp(continue_file_));
    if (!save) return std::nullopt;
    return Saved{save->state, save->rollback};
  }
  Saved mirror_saved() const { return Saved{mirror_->state, mirror_->rollback}; }

  // Waits until the game has saved exactly what the mirror holds.
  void expect_saved_as_mirror(const std::string& what) {
    const bool same = wait_for([&] { return read_saved() == mirror_saved(); }, kPatience);
    const auto saved = read_saved();
    ASSERT_TRUE(same) << what << ": the game is at " << (saved ? saved->state.node : "no save")
                      << ", expected " << mirror_->state.node;
  }

  story::SceneView mirror_view() {
    auto v = story::build_scene_view(*mirror_);
    EXPECT_TRUE(v) << v.error().one_line();
    return v ? *v : story::SceneView{};
  }

  // The step Enter takes: the first enabled choice, after a click that completes the text.
  void step_with_enter(const std::string& what) {
    const story::SceneView view = mirror_view();
    ASSERT_TRUE(story::choose(*mirror_, first_enabled_focus(view))) << what;
    click(kNowhere);
    key("Return");
    expect_saved_as_mirror(what + " at " + view.node_id);
  }

  testing::TempDir scratch_;
  std::optional<XServer> x_;
  std::optional<common::process::FakeProcess> env_;
  fs::path continue_file_;
  fs::path settings_file_;
  std::string window_;
  pid_t window_pid_ = 0;
  std::optional<story::Playthrough> mirror_;
  std::optional<pixels::FrameBuffer> last_look_;
};

TEST_F(DesktopPlay, FromTheTitleToThePrologueEndAndAgainAfterARestart) {
  std::vector<std::string> figures;
  images::ImageStore pictures;
  const images::DecodedImage* overlay =
      images::load_image(pictures, images::kTitleOverlay, images::ArtVariant::Original);
  const ui::StyleSheet sheet = ui::load_menu_style();

  // Launch: the window, then the first frame in it.
  const auto launched = Clock::now();
  std::optional<Child> started = launch();
  ASSERT_TRUE(started);
  Child game = std::move(*started);
  window_ = window_of(game.pid());
  ASSERT_FALSE(window_.empty()) << testing::slurp(scratch_ / "game.err");
  const auto mapped = Clock::now();
  // Off the title's hot regions, so that nothing eases and the idle cycle runs alone.
  xdotool({"mousemove", "--window", window_, std::to_string(kNowhere.x), std::to_string(kNowhere.y)});
  ASSERT_TRUE(shows_a_frame_within(kPatience, 5ms));
  const auto first_frame = Clock::now();
  const auto ms = [&](Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t - launched).count();
  };
  figures.push_back(fmt::format(
      "first frame = {} ms after launch (window mapped at {} ms; a frame counts as shown once "
      "the window's pixels, read back with xwd, are no longer one flat colour)",
      ms(first_frame), ms(mapped)));

  // The idle title right after its first frame: it wakes only for its moods and their crossfades.
  {
    const std::optional<CpuShare> idle = cpu_share_over(game.pid(), 12s);
    ASSERT_TRUE(idle);
    const double percent = idle->percent();
    figures.push_back(fmt::format("idle title cpu = {:.1f}% of one core ({:.2f} ms of cpu over {:.1f} s "
                                  "of the idle title, {} thread(s))",
                                  percent, idle->cpu_ms, idle->wall_s, thread_count(game.pid())));
    EXPECT_LT(percent, 50.0);  // only a loop that never sleeps comes near this
  }

  expect_minimum_size_hint("SDL's plain framebuffer");
  look("title");

  // Options: German, then the gallery and back.
  const screens::TitleRegions regions =
      overlay ? screens::title_hot_regions(overlay->width, overlay->height) : screens::TitleRegions{};
  const screens::TitleMenuRows menu = screens::title_menu_rows(screens::title_menu_box(sheet));
  click(overlay ? centre(regions[1]) : centre(menu[2]));
  click(centre(*screens::options_box(2)));
  ASSERT_TRUE(wait_for([&] {
    return story::settings_language_from_text(testing::slurp(settings_file_)) == story::Language::German;
  }, kPatience)) << "settings: " << testing::slurp(settings_file_);
  look("options_de");  // painted and still

  // Idle: the still options screen, 5 s of wall time.
  const std::optional<CpuShare> idle = cpu_share_over(game.pid(), 5s);
  ASSERT_TRUE(idle);
  EXPECT_GT(idle->before_ns, 0u);  // the start and the paints so far took some
  const double idle_percent = idle->percent();
  figures.push_back(fmt::format("idle cpu = {:.1f}% of one core ({:.2f} ms of cpu over {:.1f} s on "
                                "the still options screen)",
                                idle_percent, idle->cpu_ms, idle->wall_s));
  // Only a loop that never sleeps comes near this; the target is far below.
  EXPECT_LT(idle_percent, 50.0);

  click(centre(*screens::options_box(screens::kOptionsGalleryButton)));
  look("gallery_from_options");
  key("Escape");  // back to the options
  look("options_again");
  key("Escape");  // back to the title

  // A new game from the title (through the resume screen when the title has its art).
  const std::optional<story::Story> story = [] () -> std::optional<story::Story> {
    auto s = story::load_story();
    if (!s) return std::nullopt;
    return std::move(*s);
  }();
  ASSERT_TRUE(story);
  mirror_ = story::Playthrough{*story, {}, {}, std::nullopt, false};
  ASSERT_TRUE(story::restart_playthrough(*mirror_));
  click_new_game();
  expect_saved_as_mirror("new game");

  // On by Enter to the first node that offers a real choice.
  const auto real_choice = [&] {
    const story::SceneView v = mirror_view();
    return std::count_if(v.choices.begin(), v.choices.end(), [](const auto& c) { return c.enabled; }) >= 2;
  };
  for (int i = 0; i < 200 && !real_choice() && !HasFatalFailure(); ++i) step_with_enter("to the first choice");
  ASSERT_TRUE(real_choice());

  // A choice by clicking its row: the second enabled one, which Enter would not take.
  {
    const story::SceneView v = mirror_view();
    std::size_t second = 0;
    for (std::size_t i = 0, seen = 0; i < v.choices.size(); ++i) {
      if (v.choices[i].enabled && ++seen == 2) second = i;
    }
    const story::Playthrough before = *mirror_;
    ASSERT_TRUE(story::choose(*mirror_, second));
    click(kNowhere);
    click(centre(screens::story_choice_rows(sheet, v.choices.size())[second]));
    expect_saved_as_mirror("clicking choice " + v.choices[second].id);
    look("play_after_choice");

    // A step back with the wheel, to the choice again.
    *mirror_ = before;
    xdotool({"click", "4"});
    expect_saved_as_mirror("a step back");
  }
  step_with_enter("after the step back");

  // F5 writes the save even when nothing changed since the autosave.
  fs::remove(continue_file_);
  key("F5");
  expect_saved_as_mirror("F5");

  // F9 loads the save: move on, put the saved file back, load it and move on again.
  const std::string saved_text = testing::slurp(continue_file_);
  const story::Playthrough at_save = *mirror_;
  step_with_enter("before F9");
  const fs::path tmp = continue_file_.string() + ".put-back";
  testing::spit(tmp, saved_text);
  fs::rename(tmp, continue_file_);
  key("F9");
  *mirror_ = at_save;
  step_with_enter("after F9");

  // To the prologue end.
  for (int i = 0; i < 400 && !mirror_view().ending && !HasFatalFailure(); ++i) step_with_enter("to the end");
  ASSERT_TRUE(mirror_view().ending);
  look("prologue_end");
  click(centre(screens::kEndGalleryButton));
  look("gallery_from_the_end");
  key("Escape");  // back to the prologue end
  look("prologue_end_again");
  key("Escape");  // to the title
  key("Escape");  // the game ends
  EXPECT_EQ(game.wait_exit(kPatience), 0) << testing::slurp(scratch_ / "game.err");
  EXPECT_TRUE(fs::exists(continue_file_));
  EXPECT_TRUE(fs::exists(settings_file_));

  // R starts a new instance, our child once the old one has ended with 0; Escape ends it.
  started = launch_shown();
  ASSERT_TRUE(started) << testing::slurp(scratch_ / "game.err");
  Child second = std::move(*started);
  xdotool({"mousemove", "--window", window_, "960", "40"});
  key("r");
  EXPECT_EQ(second.wait_exit(kPatience), 0) << testing::slurp(scratch_ / "game.err");
  std::vector<pid_t> relaunched;
  wait_for([&] { return !(relaunched = game_children({})).empty(); }, kPatience);
  ASSERT_EQ(relaunched.size(), 1u);
  Child third = Child::adopt(relaunched[0]);
  window_ = window_of(third.pid());
  ASSERT_FALSE(window_.empty());
  look("title_after_restart");
  xdotool({"mousemove", "--window", window_, "960", "40"});
  key("Escape");
  EXPECT_EQ(third.wait_exit(kPatience), 0) << testing::slurp(scratch_ / "game.err");

  // The player's choice of SDL's accelerated framebuffer: SDL replaces the X window when it
  // makes the first surface, so a minimum size set before then is lost with the old window.
  {
    // The first frame comes after the surface, in the window that stays (screenshot() looks
    // the window up again when the one it has is gone).
    started = launch_shown({"SDL_FRAMEBUFFER_ACCELERATION=1"});
    ASSERT_TRUE(started) << testing::slurp(scratch_ / "game.err");
    Child accelerated = std::move(*started);
    expect_minimum_size_hint("SDL_FRAMEBUFFER_ACCELERATION=1");
    accelerated.stop();
  }

  // Nothing went wrong on the way: no failure line from any of the four.
  const std::string err = testing::slurp(scratch_ / "game.err");
  for (const char* failure : {"no se pudo", "Error:", "falló", "no disponible"}) {
    EXPECT_EQ(err.find(failure), std::string::npos) << err;
  }

  const auto total = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - launched).count();
  figures.push_back(fmt::format("desktop run = {} s, {} story steps", total, mirror_->state.history.size()));
  const fs::path out = fs::path(TAMSEL_BINARY_DIR) / "figures" / "desktop.txt";
  fs::create_directories(out.parent_path());
  std::ofstream file(out);
  for (const std::string& f : figures) {
    fmt::print("{}\n", f);
    file << f << "\n";
  }
}

// Started with standard error closed, the game's files opened later must not take descriptor 2:
// the autosave's failure line would go into whatever did (the X connection, and the game hung).
TEST_F(DesktopPlay, AClosedStandardErrorAndAFailingAutosaveStillEndAtEscape) {
  // The player's folder is a file, so every autosave fails and prints its line.
  const fs::path not_a_folder = scratch_ / "not-a-folder";
  testing::spit(not_a_folder, "x");
  std::optional<Child> started = launch_shown({"OSSIVANE_SAVES=" + not_a_folder.string()}, true);
  ASSERT_TRUE(started);
  Child game = std::move(*started);
  look("closed_stderr_title");
  click_new_game();
  look("closed_stderr_play");
  for (int i = 0; i < 3; ++i) {
    click(kNowhere);
    key("Return");
  }
  key("Escape");  // to the title
  look("closed_stderr_title_again");
  key("Escape");  // the game ends
  EXPECT_EQ(game.wait_exit(kPatience), 0);
  EXPECT_EQ(testing::slurp(not_a_folder), "x");
}

// A window of our own on this server, in a child so that SDL and the environment stay its own.
// SDL sees the first resize from outside; the second comes before SDL has read it, and the next
// present makes a new surface, at the size SDL knows. That must not give the window back that size.
TEST_F(DesktopPlay, AResizeSdlHasNotSeenYetSurvivesTheNextSurface) {
  constexpr auto kStep = 20s;  // for each thing the child waits for; all of them within its limit
  for (const char* accelerated : {"", "1"}) {
    SCOPED_TRACE(fmt::format("SDL_FRAMEBUFFER_ACCELERATION={}", accelerated));
    const auto report = testing::report_from_child([&]() -> std::string {
      ::setenv("DISPLAY", x_->display().c_str(), 1);
      ::unsetenv("WAYLAND_DISPLAY");
      ::unsetenv("SDL_VIDEODRIVER");
      if (*accelerated) {
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", accelerated, 1);
      } else {
        ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
      }
      auto loop = platform::EventLoop::create();
      if (!loop) return "event loop: " + loop.error().one_line();
      platform::WindowAttributes a;
      a.title = "resized from outside";
      a.size = {1920, 1080};
      a.min_size = {640, 360};
      a.resizable = true;
      auto window = loop->create_window(a);
      if (!window) return "window: " + window.error().one_line();
      platform::GameWindow& w = **window;
      platform::PixelSize painted;
      const auto paint = [&](std::span<std::uint32_t> px, std::uint32_t pw, std::uint32_t ph) {
        painted = {pw, ph};
        std::fill(px.begin(), px.end(), 0xFF336699u);
        return true;
      };
      const auto text = [](platform::PixelSize s) { return fmt::format("{}x{}", s.width, s.height); };
      // Until SDL has read the size the server has.
      const auto sdl_sees = [&](platform::PixelSize size) {
        return wait_for([&] {
          SDL_PumpEvents();
          return w.inner_size() == size;
        }, kStep, 5ms);
      };
      if (w.present(paint) != platform::PresentResult::shown) return "first present";
      const std::string id = visible_window(::getpid());
      if (id.empty()) return "no window on the server";
      if (!tool({"xdotool", "windowsize", id, "1280", "720"})) return "first resize";
      if (!sdl_sees({1280, 720})) return "SDL never saw 1280x720";
      if (!tool({"xdotool", "windowsize", id, "1000", "600"})) return "second resize";
      if (!wait_for([&] { return x_size(id) == "1000x600"; }, kStep)) return "the server never had 1000x600";
      if (w.present(paint) != platform::PresentResult::shown) return "present behind SDL's back";
      std::string r = fmt::format("a new surface at {}; on the server after that present: {}\n",
                                  text(painted), x_size(id).value_or("?"));
      if (!sdl_sees({1000, 600})) return r + "SDL never saw 1000x600, it has " + text(w.inner_size());
      const bool shown = w.present(paint) == platform::PresentResult::shown;
      r += fmt::format("then shown: {} at {}\n", shown, text(painted));
      r += fmt::format("same X window: {}\n", visible_window(::getpid()) == id);
      return r;
    });
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(*report,
              "a new surface at 1280x720; on the server after that present: 1000x600\n"
              "then shown: true at 1000x600\n"
              "same X window: true\n");
  }
}

}  // namespace
}  // namespace ossivane::app
