// Nothing the player saved is lost: not when the game is killed in the middle of an autosave,
// and not when the disk is full.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/actions.hpp"
#include "app/write_signals.hpp"
#include "common/files.hpp"
#include "game_fixture.hpp"
#include "story/gallery_file.hpp"
#include "story/player_paths.hpp"
#include "story/save_file.hpp"
#include "story/settings.hpp"

namespace ossivane::app {
namespace {

namespace fs = std::filesystem;
using game_fixture::GameFolder;
using game_fixture::make_app;
using game_fixture::slurp;
using state::App;
using state::Screen;

// Marks of one writer start here times its round, so every written state is told apart.
constexpr std::int64_t kMarksPerRound = 1'000'000;

// The playthrough the writer saves: the fixture's start with a long rollback list, so that one
// save is tens of kilobytes and a kill often lands in the middle of it.
story::Playthrough heavy_playthrough() {
  auto p = story::new_playthrough();
  EXPECT_TRUE(p) << p.error().one_line();
  story::StoryState past = p->state;
  for (int i = 0; i < 20; ++i) past.history.push_back({"start", "look"});
  p->rollback.assign(20, past);
  return std::move(*p);
}

void mark(story::Playthrough& p, std::int64_t n) { p.state.variables["mark"] = n; }

// In the child: saves state after state until it is killed. Never returns.
[[noreturn]] void write_saves_forever(story::Playthrough p, std::int64_t first, pid_t parent) {
  for (std::int64_t n = first; n < first + kMarksPerRound; ++n) {
    mark(p, n);
    story::persist_playthrough(p);
    if (p.save_error) ::_exit(2);
    if (::getppid() != parent) ::_exit(3);  // the test is gone: stop rather than write forever
  }
  ::_exit(4);
}

// How long one autosave of `p` takes on this machine and build, measured in a folder of its own.
std::chrono::microseconds save_duration(story::Playthrough p, GameFolder& folder) {
  game_fixture::TempDir scratch;
  folder.process().set("OSSIVANE_SAVES", scratch.path().native());
  constexpr int kSaves = 5;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSaves; ++i) story::persist_playthrough(p);
  const auto took = std::chrono::steady_clock::now() - start;
  folder.process().set("OSSIVANE_SAVES", folder.saves().native());
  EXPECT_FALSE(p.save_error);
  return std::chrono::duration_cast<std::chrono::microseconds>(took / kSaves);
}

TEST(AutosaveDurability, KilledWhileSavingLeavesAWholeSave) {
  GameFolder folder;
  const story::Playthrough written = heavy_playthrough();
  ASSERT_TRUE(written.autosave);
  const pid_t parent = ::getpid();
  // Kills spread over the child's start and its first few saves, however fast they are here.
  const std::chrono::microseconds one_save = save_duration(written, folder);
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::int64_t> delay_us(0, 1000 + 3 * one_save.count());

#if defined(__SANITIZE_ADDRESS__)
  constexpr int kRounds = 60;  // a sanitized process forks and exits slowly; the plain run does 300
#else
  constexpr int kRounds = 300;
#endif
  std::int64_t last_mark = -1;  // none seen yet
  int rounds_with_progress = 0;
  int rounds_cut_mid_save = 0;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) write_saves_forever(written, round * kMarksPerRound, parent);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "round " << round << ": the writer stopped by itself, status " << status;

    if (fs::exists(story::temporary_path(folder.continue_file()))) ++rounds_cut_mid_save;
    auto bytes = common::read_file(folder.continue_file());
    if (!bytes) {
      ASSERT_EQ(last_mark, -1) << "round " << round << ": the save vanished";
      continue;
    }
    auto save = story::read_save_file(*bytes);
    ASSERT_TRUE(save) << "round " << round << ": " << save.error().text();
    EXPECT_EQ(save->format, story::kSaveFormat);
    EXPECT_EQ(save->schema, story::kSaveSchema);
    ASSERT_TRUE(save->state.variables.contains("mark")) << "round " << round;
    const std::int64_t m = save->state.variables.at("mark");
    ASSERT_GE(m, last_mark) << "round " << round << ": an older state came back";
    ASSERT_LT(m, (round + 1) * kMarksPerRound) << "round " << round;
    story::Playthrough expected = written;
    mark(expected, m);
    ASSERT_EQ(save->state, expected.state) << "round " << round;
    ASSERT_EQ(save->rollback, expected.rollback) << "round " << round;
    if (m != last_mark) ++rounds_with_progress;
    last_mark = m;

    // The gallery file is replaced the same way.
    auto gallery = story::load_gallery_file(folder.gallery_file());
    ASSERT_TRUE(gallery) << "round " << round << ": " << gallery.error().one_line();
  }
  // Enough writers got to save something for the rounds to mean anything.
  EXPECT_GE(rounds_with_progress, kRounds / 10);
  RecordProperty("save_us", static_cast<int>(one_save.count()));
  RecordProperty("rounds_with_progress", rounds_with_progress);
  RecordProperty("rounds_cut_mid_save", rounds_cut_mid_save);
}

// What a child reported, what it wrote to standard error and its exit status.
struct ChildRun {
  std::string report;
  std::string err;
  int status = -1;
};

std::string read_all(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Runs `steps` in a child whose files may not grow past 16 bytes, as on a full disk; the text
// `steps` returns is the child's report.
template <class F>
ChildRun run_with_full_disk(F&& steps) {
  int report[2];
  int err[2];
  EXPECT_EQ(::pipe(report), 0);
  EXPECT_EQ(::pipe(err), 0);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << std::strerror(errno);
    return {};
  }
  if (child == 0) {
    ::close(report[0]);
    ::close(err[0]);
    ::dup2(err[1], STDERR_FILENO);
    const rlimit limit{16, 16};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(5);
    ignore_write_signals();  // as the program does: a write past the limit fails with EFBIG
    const std::string text = steps();
    std::fflush(stderr);
    const ssize_t n = ::write(report[1], text.data(), text.size());
    ::_exit(n == static_cast<ssize_t>(text.size()) ? 0 : 6);
  }
  ::close(report[1]);
  ::close(err[1]);
  ChildRun run;
  run.report = read_all(report[0]);
  run.err = read_all(err[0]);
  ::close(report[0]);
  ::close(err[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string line_of(const App& app, std::string_view step) {
  return fmt::format("{}: {} on {}, status {}\n", step, app.scene_view ? app.scene_view->node_id : "-",
                     static_cast<int>(app.screen), app.status_message.value_or("none"));
}

TEST(AutosaveDurability, FullDiskKeepsTheOldSaveAndTheGameGoesOn) {
  GameFolder folder;
  App app = make_app();
  ASSERT_TRUE(start_new_game(app));
  set_language(app, 2);  // German, remembered
  app.choice_focus = 0;
  choose_focused(app);  // look: the hall
  ASSERT_EQ(app.scene_view->node_id, "hall");
  ASSERT_FALSE(app.status_message);
  const std::string save = slurp(folder.continue_file());
  const std::string gallery = slurp(folder.gallery_file());
  const std::string settings = slurp(folder.settings_file());

  const ChildRun run = run_with_full_disk([&] {
    std::string out;
    app.text_revealed = true;
    advance_play(app);  // continue: back to the start
    out += line_of(app, "advance");
    rollback_step(app);
    out += line_of(app, "step back");
    set_language(app, 7);
    out += fmt::format("language: {}\n", story::language_code(app.localizer.language));
    if (auto r = start_new_game(app); !r) out += "new game failed: " + r.error().one_line() + "\n";
    out += line_of(app, "new game");
    open_resume(app);
    activate_resume_choice(app);
    out += line_of(app, "continue");
    return out;
  });
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string too_large = common::system_message(EFBIG);
  const std::string save_failed = fmt::format(
      "no se pudo escribir {}: {}", story::temporary_path(folder.continue_file()).string(), too_large);
  const std::string gallery_failed = fmt::format(
      "no se pudo escribir {}: {}", story::temporary_path(folder.gallery_file()).string(), too_large);
  const int play = static_cast<int>(Screen::Play);
  EXPECT_EQ(run.report, fmt::format("advance: start on {0}, status {1}\n"
                                    "step back: hall on {0}, status {1}\n"
                                    "language: ja\n"
                                    "new game: start on {0}, status {1}\n"
                                    "continue: hall on {0}, status {2}\n",
                                    play, save_failed, gallery_failed));
  EXPECT_EQ(run.err, fmt::format("autosave no disponible: {0}\n"
                                 "autosave no disponible tras retroceder: {0}\n"
                                 "no se pudo guardar el idioma ja: {1}\n"
                                 "autosave no disponible: {0}\n"
                                 "autosave no disponible: {2}\n",
                                 save_failed, too_large, gallery_failed));

  // Every file is as it was before the disk filled up; the game continued from the old save.
  EXPECT_EQ(slurp(folder.continue_file()), save);
  EXPECT_EQ(slurp(folder.gallery_file()), gallery);
  EXPECT_EQ(slurp(folder.settings_file()), settings);
  EXPECT_EQ(settings, story::settings_text(story::Language::German));
}

}  // namespace
}  // namespace ossivane::app
