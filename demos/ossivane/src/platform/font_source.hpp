// The system's own fonts when no Windows font folder is named: fontconfig is asked for one
// fixed family per script key and role, and only a face of that family is accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ossivane::platform {

enum class FontRole { regular, bold, display };

struct SystemFontFile {
  std::string path;
  std::uint32_t face_index = 0;
  friend bool operator==(const SystemFontFile&, const SystemFontFile&) = default;
};

// The family and weight asked for: script keys "ja", "ko", "zh-Hans", "zh-Hant", "hi", and
// every other key as "en".
struct SystemFontFamily {
  std::string_view family;
  bool bold = false;
};
SystemFontFamily system_font_family(std::string_view script_key, FontRole role);

// The installed file and face of that family, or nothing when fontconfig has no face of it.
std::optional<SystemFontFile> find_system_font(std::string_view script_key, FontRole role);

}  // namespace ossivane::platform
