// Steps that must meet folder permissions as a player meets them. Root writes into read-only
// folders, and CI runs as root: there the step runs in a child that drops to the unprivileged
// user 65534 (nobody, group nogroup), on a scratch tree handed over to that user first.
#pragma once

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "support/child_process.hpp"

namespace ossivane::testing {

namespace fs = std::filesystem;

inline constexpr uid_t kUnprivilegedId = 65534;  // as user and as group

// Whether `id`, as user and group and with no other groups, may search every folder from the
// root down to `dir` itself.
inline bool searchable_by(const fs::path& dir, uid_t id) {
  std::error_code ec;
  const fs::path full = fs::canonical(dir, ec);
  if (ec) return false;
  fs::path at;
  for (const fs::path& part : full) {
    at /= part;
    struct stat st {};
    if (::stat(at.c_str(), &st) != 0) return false;
    const mode_t search = st.st_uid == id ? S_IXUSR : st.st_gid == id ? S_IXGRP : S_IXOTH;
    if ((st.st_mode & search) == 0) return false;
  }
  return true;
}

// What a step in the child returned, or why it could not run without privileges.
struct StepReport {
  std::optional<std::string> skipped;
  std::string text;
};

// A scratch folder, removed with everything in it at the end, whose steps run without
// privileges. As root it lies below the first of the temporary folder, /tmp, /var/tmp and
// /dev/shm that the unprivileged user can reach: the temporary folder is often one of root's
// own, inside a folder of mode 0700.
class UnprivilegedScratch {
 public:
  UnprivilegedScratch() {
    const bool root = ::geteuid() == 0;
    for (const fs::path& base : {fs::temp_directory_path(), fs::path("/tmp"), fs::path("/var/tmp"),
                                 fs::path("/dev/shm")}) {
      if (root && !searchable_by(base, kUnprivilegedId)) continue;
      std::string templ = (base / "ossivane-test-XXXXXX").string();
      if (::mkdtemp(templ.data()) == nullptr) continue;
      path_ = templ;
      return;
    }
  }
  ~UnprivilegedScratch() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  UnprivilegedScratch(const UnprivilegedScratch&) = delete;
  UnprivilegedScratch& operator=(const UnprivilegedScratch&) = delete;

  // Empty when no folder the unprivileged user can reach could be made.
  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& p) const { return path_ / p; }

  // Runs `step` (returning a std::string) in a forked child and returns its text. As root, the
  // whole scratch tree first goes to the unprivileged user and the child drops to it, so the
  // step is refused where a player would be; otherwise the child runs as this user. A child
  // that hangs is killed at the outer limit, which fails the test.
  template <class Step>
  StepReport run(Step&& step) const {
    if (path_.empty()) return {"no scratch folder the unprivileged user can reach", {}};
    const bool root = ::geteuid() == 0;
    if (root) {
      if (auto refused = hand_over()) return {std::move(refused), {}};
    }
    // The report's first letter says whether the step ran ('R') or could not run ('S').
    const std::expected<std::string, std::string> report = report_from_child([&]() -> std::string {
      if (root && (::setgroups(0, nullptr) != 0 ||
                   ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
                   ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0)) {
        return std::string("Scannot drop to user 65534: ") + std::strerror(errno);
      }
      if (::access(path_.c_str(), R_OK | W_OK | X_OK) != 0) {
        return "Sthe step's user cannot use " + path_.string() + ": " + std::strerror(errno);
      }
      return "R" + step();
    });
    if (!report || report->empty()) {
      ADD_FAILURE() << "the step's child: " << (report ? std::string("no report") : report.error());
      return {};
    }
    if ((*report)[0] == 'S') return {report->substr(1), {}};
    return {std::nullopt, report->substr(1)};
  }

 private:
  // Every file and folder of the tree, the scratch folder included, to the unprivileged user;
  // the reason when the system refuses.
  std::optional<std::string> hand_over() const {
    const auto give = [](const fs::path& p) -> std::optional<std::string> {
      if (::lchown(p.c_str(), kUnprivilegedId, kUnprivilegedId) == 0) return std::nullopt;
      return "cannot hand " + p.string() + " to user 65534: " + std::strerror(errno);
    };
    if (auto refused = give(path_)) return refused;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (auto refused = give(it->path())) return refused;
    }
    if (ec) return "cannot list " + path_.string() + ": " + ec.message();
    return std::nullopt;
  }

  fs::path path_;
};

}  // namespace ossivane::testing
