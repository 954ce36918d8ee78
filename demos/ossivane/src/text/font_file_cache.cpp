#include "text/font_file_cache.hpp"

#include <cstdio>

namespace ossivane::text {
namespace {

// The whole file, or nothing when it cannot be opened or read (a folder reads as an error).
std::shared_ptr<FontBytes> read_whole_file(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  auto bytes = std::make_shared<FontBytes>();
  std::uint8_t chunk[1 << 16];
  bool failed = false;
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    bytes->insert(bytes->end(), chunk, chunk + got);
    if (got < sizeof chunk) {
      failed = std::ferror(file) != 0;
      break;
    }
  }
  std::fclose(file);
  if (failed) return nullptr;
  return bytes;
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
