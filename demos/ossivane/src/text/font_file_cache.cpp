#include "text/font_file_cache.hpp"

#include <utility>

#include "common/files.hpp"

namespace ossivane::text {
namespace {

// The whole file, or nothing when it cannot be read: a folder, a FIFO (which would block the
// start), a device or a file past the read limit counts as unreadable.
std::shared_ptr<FontBytes> read_whole_file(const std::filesystem::path& path) {
  auto bytes = common::read_file_bytes(path, common::FileKinds::RegularOnly);
  if (!bytes) return nullptr;
  return std::make_shared<FontBytes>(std::move(*bytes));
}

}  // namespace

FontFileCache& FontFileCache::instance() {
  static FontFileCache* cache = new FontFileCache;
  return *cache;
}

SharedFontBytes FontFileCache::live_bytes(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(path);
  if (it == entries_.end()) return nullptr;
  return it->second.lock();
}

SharedFontBytes FontFileCache::bytes_of(const std::filesystem::path& path) {
  if (SharedFontBytes live = live_bytes(path)) return live;
  std::shared_ptr<FontBytes> read = read_whole_file(path);
  if (!read) return nullptr;
  SharedFontBytes shared = std::move(read);
  std::lock_guard lock(mutex_);
  entries_[path] = shared;
  return shared;
}

}  // namespace ossivane::text
