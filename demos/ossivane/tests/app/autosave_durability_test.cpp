// Nothing the player saved is lost: not when the game is killed in the middle of an autosave,
// and not when the disk is full.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>  // alone: next to <linux/ptrace.h> it does not compile with this glibc
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <expected>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/actions.hpp"
#include "common/files.hpp"
#include "game_fixture.hpp"
#include "platform/write_signals.hpp"
#include "story/gallery_file.hpp"
#include "story/player_paths.hpp"
#include "story/playthrough.hpp"
#include "story/runtime.hpp"
#include "story/save_file.hpp"
#include "story/settings.hpp"
#include "support/child_process.hpp"

namespace ossivane::app {
namespace {

namespace fs = std::filesystem;
using game_fixture::GameFolder;
using game_fixture::make_app;
using game_fixture::slurp;
using state::App;
using state::Screen;

// The playthrough the child saves: the fixture's start with a long rollback list, so that one
// save is tens of kilobytes and takes more than one write when a write is cut short.
story::Playthrough heavy_playthrough() {
  auto p = story::new_playthrough();
  EXPECT_TRUE(p) << p.error().one_line();
  story::StoryState past = p->state;
  for (int i = 0; i < 20; ++i) past.history.push_back({"start", "look"});
  p->rollback.assign(20, past);
  return std::move(*p);
}

void mark(story::Playthrough& p, std::int64_t n) { p.state.variables["mark"] = n; }

// The crash test kills a child at every step of three saves instead of at guessed instants: the
// child stops itself under ptrace, and the test walks its system calls and sends SIGKILL at
// the chosen one. Every prefix of the child's calls is then something a kill could leave.
constexpr std::int64_t kSaves = 3;
constexpr int kTraceRefused = 70;  // the child's status when PTRACE_TRACEME fails
constexpr unsigned kRoundLimitSeconds = 10;

// The child of one round. Never returns. It cannot go through report_from_child, since its
// tracer must be its parent, but it keeps that helper's guard: an exception ends the child with
// 1 instead of unwinding into the tests that follow this one.
[[noreturn]] void save_three_times(const story::Playthrough& written) {
  // A round that hangs ends in SIGALRM, which the tracer passes on: a failure, not a hang.
  ::alarm(kRoundLimitSeconds);
  ossivane::testing::or_exit_in_child([&] {
    story::Playthrough p = written;
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kTraceRefused);
    ::raise(SIGSTOP);
    for (std::int64_t m = 0; m < kSaves; ++m) {
      mark(p, m);
      story::persist_playthrough(p);
      if (p.save_error) ::_exit(2);
    }
  });
  // Not exit(): under the sanitizers it runs LeakSanitizer, which refuses to run traced.
  ::_exit(0);
}

// Where a round stops its child.
struct Cut {
  std::size_t kill_at_call = SIZE_MAX;     // at the entry of this system call, counted from 0
  std::optional<std::size_t> halve_write;  // or: this write gets half its length, then the kill
                                           // comes at the next call
};

// What the tracer saw of one round.
struct Trace {
  bool refused = false;   // PTRACE_TRACEME failed in the child
  bool finished = false;  // the child ran to its end by itself
  int continue_renames = 0;  // completed renames onto continue.json
  int gallery_renames = 0;   // and onto gallery.json
  std::size_t calls = 0;     // system calls entered
  std::size_t writes = 0;    // of which write
};

// The traced child of a round, killed and reaped however the round ends.
class Tracee {
 public:
  explicit Tracee(pid_t pid) : pid_(pid) {}
  ~Tracee() { kill(); }
  Tracee(const Tracee&) = delete;
  Tracee& operator=(const Tracee&) = delete;
  pid_t pid() const { return pid_; }
  // The next stop, or the end (after which the child is reaped and forgotten).
  int wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) {
        pid_ = -1;
        return -1;
      }
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) pid_ = -1;
    return status;
  }
  // Returns how the child ended.
  int kill() {
    int status = -1;
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    while (pid_ > 0) status = wait();
    return status;
  }

 private:
  pid_t pid_;
};

// The text at `address` in the child, up to its NUL (at most 4 KiB), read a word at a time.
std::string peek_text(pid_t pid, std::uint64_t address) {
  std::string text;
  std::uint64_t word_at = address & ~std::uint64_t{sizeof(long) - 1};
  std::size_t skip = address - word_at;
  for (; text.size() < 4096; word_at += sizeof(long), skip = 0) {
    errno = 0;
    const long word = ::ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(word_at), nullptr);
    if (errno != 0) break;
    char bytes[sizeof word];
    std::memcpy(bytes, &word, sizeof word);
    for (std::size_t i = skip; i < sizeof word; ++i) {
      if (bytes[i] == '\0') return text;
      text += bytes[i];
    }
  }
  return text;
}

// Sets the third argument of the system call the child is entering.
bool set_third_argument(pid_t pid, std::uint64_t value) {
#if defined(__x86_64__)
  user_regs_struct regs{};
  if (::ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) return false;
  regs.rdx = value;
  return ::ptrace(PTRACE_SETREGS, pid, nullptr, &regs) == 0;
#elif defined(__aarch64__)
  user_regs_struct regs{};
  iovec io{&regs, sizeof regs};
  if (::ptrace(PTRACE_GETREGSET, pid, reinterpret_cast<void*>(NT_PRSTATUS), &io) != 0) return false;
  regs.regs[2] = value;
  return ::ptrace(PTRACE_SETREGSET, pid, reinterpret_cast<void*>(NT_PRSTATUS), &io) == 0;
#else
  (void)pid;
  (void)value;
  return false;
#endif
}

// The destination of a rename the child is entering, or none for any other call.
std::optional<std::string> rename_target(pid_t pid, const __ptrace_syscall_info& call) {
  switch (call.entry.nr) {
#if defined(SYS_rename)
    case SYS_rename:
      return peek_text(pid, call.entry.args[1]);
#endif
    case SYS_renameat:
    case SYS_renameat2:
      return peek_text(pid, call.entry.args[3]);
    default:
      return std::nullopt;
  }
}

// One round: a child that saves three times into the current (empty) player folder, traced
// until the cut, then killed. Fatal failures end the round with the child killed and reaped.
void trace_round(const story::Playthrough& written, const Cut& cut, const std::string& name,
                 Trace& trace) {
  const std::string save = story::continue_save_path().string();
  const std::string gallery = story::gallery_path().string();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0) << std::strerror(errno);
  if (pid == 0) save_three_times(written);
  Tracee child(pid);

  int status = child.wait();
  if (WIFEXITED(status) && WEXITSTATUS(status) == kTraceRefused) {
    trace.refused = true;
    return;
  }
  ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGSTOP) << name << ": status " << status;
  ASSERT_EQ(::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL), 0)
      << std::strerror(errno);

  bool kill_at_next_call = false;
  std::optional<std::string> renaming;  // the target of the rename being made
  int pass_on = 0;                       // a signal for the child, passed on at its resumption
  for (;;) {
    ASSERT_EQ(::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(std::intptr_t{pass_on})), 0)
        << name << ": " << std::strerror(errno);
    pass_on = 0;
    status = child.wait();
    if (WIFEXITED(status)) {
      trace.finished = true;
      ASSERT_EQ(WEXITSTATUS(status), 0) << name << ": the saves failed";
      return;
    }
    ASSERT_TRUE(WIFSTOPPED(status)) << name << ": the child died, status " << status
                                    << (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM
                                            ? " (the round outlasted its time limit)"
                                            : "");
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_on = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    ASSERT_GT(::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof call), &call), 0)
        << std::strerror(errno);
    if (call.op == PTRACE_SYSCALL_INFO_EXIT) {
      if (renaming && call.exit.rval == 0) {
        if (*renaming == save) ++trace.continue_renames;
        if (*renaming == gallery) ++trace.gallery_renames;
      }
      renaming.reset();
      continue;
    }
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    if (trace.calls == cut.kill_at_call || kill_at_next_call) {
      status = child.kill();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << name << ": status " << status;
      return;
    }
    ++trace.calls;
    renaming = rename_target(pid, call);
    if (call.entry.nr == SYS_write) {
      if (cut.halve_write == trace.writes) {
        ASSERT_TRUE(set_third_argument(pid, call.entry.args[2] / 2)) << std::strerror(errno);
        kill_at_next_call = true;
      }
      ++trace.writes;
    }
  }
}

// Figures of the whole test, printed for the record.
struct Figures {
  int rounds = 0;
  int rounds_in_writes = 0;
  int continue_left_temporary = 0;  // rounds that left continue.json's temporary file
  int gallery_left_temporary = 0;
};

// A round in a new, empty player folder, then what the kill left there: continue.json absent
// until its first rename has completed, afterwards the mark of its last completed rename (never
// older, never torn), and a gallery file that always parses.
void cut_round(GameFolder& folder, const story::Playthrough& written, const Cut& cut,
               const std::string& name, Trace& trace, Figures& figures) {
  game_fixture::TempDir player;
  folder.process().set("OSSIVANE_SAVES", player.path().native());
  trace_round(written, cut, name, trace);
  if (::testing::Test::HasFatalFailure() || trace.refused) return;
  ++figures.rounds;

  const fs::path save = story::continue_save_path();
  const fs::path gallery = story::gallery_path();
  if (fs::exists(story::temporary_path(save))) ++figures.continue_left_temporary;
  if (fs::exists(story::temporary_path(gallery))) ++figures.gallery_left_temporary;

  const auto bytes = common::read_file(save);
  if (trace.continue_renames == 0) {
    ASSERT_FALSE(bytes) << name << ": continue.json is there before its first rename";
  } else {
    ASSERT_TRUE(bytes) << name << ": the save vanished after " << trace.continue_renames << " renames";
    auto read = story::read_save_file(*bytes);
    ASSERT_TRUE(read) << name << ": " << read.error().text();
    EXPECT_EQ(read->format, story::kSaveFormat);
    EXPECT_EQ(read->schema, story::kSaveSchema);
    story::Playthrough expected = written;
    mark(expected, trace.continue_renames - 1);
    ASSERT_EQ(read->state, expected.state) << name << " after " << trace.continue_renames << " renames";
    ASSERT_EQ(read->rollback, expected.rollback) << name;
  }

  auto loaded = story::load_gallery_file(gallery);
  ASSERT_TRUE(loaded) << name << ": " << loaded.error().one_line();
  EXPECT_EQ(fs::exists(gallery), trace.gallery_renames > 0) << name;
  if (trace.gallery_renames > 0) {
    EXPECT_EQ(loaded->unlocked_assets, story::visited_assets(written.story, written.state)) << name;
  }
  if (trace.finished) {
    EXPECT_EQ(trace.continue_renames, kSaves) << name;
    EXPECT_EQ(trace.gallery_renames, kSaves) << name;
  }
}

TEST(AutosaveDurability, KilledWhileSavingLeavesAWholeSave) {
  GameFolder folder;
  const story::Playthrough written = heavy_playthrough();
  ASSERT_TRUE(written.autosave);
  ASSERT_FALSE(story::visited_assets(written.story, written.state).empty());
  Figures figures;

  // Killed at the entry of call N, for N = 0, 1, 2, … until the child runs to its end.
  constexpr std::size_t kCallLimit = 100'000;  // far past any three saves: a child that never ends
  std::size_t writes = 0;
  for (std::size_t n = 0;; ++n) {
    ASSERT_LT(n, kCallLimit) << "the child never finished its saves";
    Trace trace;
    Cut cut;
    cut.kill_at_call = n;
    cut_round(folder, written, cut, fmt::format("killed at call {}", n), trace, figures);
    if (trace.refused) GTEST_SKIP() << "ptrace(PTRACE_TRACEME) is not allowed here";
    if (HasFatalFailure()) return;
    if (trace.finished) {
      writes = trace.writes;
      break;
    }
  }
  ASSERT_GT(writes, 0u);

  // A kill in the middle of a write: each write gets half its length, the kill comes next.
#if defined(__x86_64__) || defined(__aarch64__)
  for (std::size_t w = 0; w < writes; ++w) {
    Trace trace;
    Cut cut;
    cut.halve_write = w;
    cut_round(folder, written, cut, fmt::format("cut in write {}", w), trace, figures);
    if (HasFatalFailure()) return;
    ++figures.rounds_in_writes;
  }
#endif
  folder.process().set("OSSIVANE_SAVES", folder.saves().native());

  // The cases that matter were reached: a kill between a temporary file and its rename.
  EXPECT_GE(figures.continue_left_temporary, 1);
  EXPECT_GE(figures.gallery_left_temporary, 1);
  RecordProperty("rounds", figures.rounds);
  RecordProperty("rounds_in_writes", figures.rounds_in_writes);
  RecordProperty("rounds_with_continue_temporary", figures.continue_left_temporary);
  RecordProperty("rounds_with_gallery_temporary", figures.gallery_left_temporary);
  std::cout << fmt::format(
      "crash test: rounds = {} ({} in the middle of a write), rounds with the temporary file "
      "present = {} for continue.json, {} for gallery.json\n",
      figures.rounds, figures.rounds_in_writes, figures.continue_left_temporary,
      figures.gallery_left_temporary);
}

// Runs `steps` in a child whose files may not grow past 16 bytes, as on a full disk; the text
// `steps` returns is the child's report, and its standard error is captured beside it.
template <class F>
std::expected<ossivane::testing::ChildReport, std::string> run_with_full_disk(F&& steps) {
  return ossivane::testing::report_and_stderr_from_child([&]() -> std::string {
    const rlimit limit{16, 16};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(5);
    platform::ignore_write_signals();  // as the program does: a write past the limit fails with EFBIG
    return steps();
  });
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

  const auto run = run_with_full_disk([&] {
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
  ASSERT_TRUE(run) << run.error();

  const std::string too_large = common::system_message(EFBIG);
  const std::string save_failed = fmt::format(
      "no se pudo escribir {}: {}", story::temporary_path(folder.continue_file()).string(), too_large);
  const std::string gallery_failed = fmt::format(
      "no se pudo escribir {}: {}", story::temporary_path(folder.gallery_file()).string(), too_large);
  const int play = static_cast<int>(Screen::Play);
  EXPECT_EQ(run->report, fmt::format("advance: start on {0}, status {1}\n"
                                     "step back: hall on {0}, status {1}\n"
                                     "language: ja\n"
                                     "new game: start on {0}, status {1}\n"
                                     "continue: hall on {0}, status {2}\n",
                                     play, save_failed, gallery_failed));
  EXPECT_EQ(run->err, fmt::format("autosave no disponible: {0}\n"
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
