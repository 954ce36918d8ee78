// The process-wide cache of font file bytes: every face loaded from one file shares one
// immutable block while any of them lives; the cache itself only watches the blocks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ossivane::text {

using FontBytes = std::vector<std::uint8_t>;
using SharedFontBytes = std::shared_ptr<const FontBytes>;

class FontFileCache {
 public:
  // The one cache of the process, created on first use and never destroyed.
  static FontFileCache& instance();

  // The live bytes of the path, or the file read anew (replacing a dead entry); null when the
  // file cannot be read. The lock is never held while reading.
  SharedFontBytes bytes_of(const std::filesystem::path& path);

  // The bytes of the path while some face still holds them; null for a dead or missing entry.
  SharedFontBytes live_bytes(const std::filesystem::path& path);

 private:
  FontFileCache() = default;
  std::mutex mutex_;
  // std::filesystem::path orders component by component.
  std::map<std::filesystem::path, std::weak_ptr<const FontBytes>> entries_;
};

}  // namespace ossivane::text
