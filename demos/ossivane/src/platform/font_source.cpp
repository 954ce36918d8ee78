/*
 * Maps a script key and role to one fixed family, asks fontconfig for its best match, and accepts
 * that match only when it is the same family, in the asked weight band, upright, with a face index
 * that fits 16 bits. The fontconfig configuration is loaded on first lookup and shared by every
 * later one.
 */
#include "platform/font_source.hpp"

#include <fontconfig/fontconfig.h>

#include <string>

namespace ossivane::platform {

SystemFontFamily system_font_family(std::string_view key, FontRole role) {
  // Both bold and display ask for a bold face; for example ("ko", bold) gives Noto Sans CJK KR in
  // bold.
  const bool bold = role != FontRole::regular;
  auto cjk = [&](std::string_view family) { return SystemFontFamily{family, bold}; };
  if (key == "ja") return cjk("Noto Sans CJK JP");
  if (key == "ko") return cjk("Noto Sans CJK KR");
  if (key == "zh-Hans") return cjk("Noto Sans CJK SC");
  if (key == "zh-Hant") return cjk("Noto Sans CJK TC");
  if (key == "hi") {
    if (role == FontRole::display) return {"FreeSerif", true};
    return {"FreeSans", bold};
  }
  if (role == FontRole::display) return {"DejaVu Serif", true};
  return {"DejaVu Sans", bold};
}

namespace {

// Loaded once on first use and released when the process ends.
struct FontConfig {
  // Null when fontconfig fails to load; find_system_font then answers nothing for every key.
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~FontConfig() {
    if (config) FcConfigDestroy(config);
  }
};

FcConfig* font_config() {
  // A function-local static, built on the first call and destroyed when the process ends.
  static FontConfig loaded;
  return loaded.config;
}

bool has_family(FcPattern* font, std::string_view family) {
  FcChar8* value = nullptr;
  // A face may list several family names; each is compared without regard to case.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    // The string_view need not end in a terminator, so a temporary std::string supplies one for
    // the C call.
    if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(std::string(family).c_str())) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<SystemFontFile> find_system_font(std::string_view script_key, FontRole role) {
  FcConfig* config = font_config();
  if (!config) return std::nullopt;
  const SystemFontFamily wanted = system_font_family(script_key, role);
  const std::string family(wanted.family);

  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, wanted.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Configuration substitution and then the defaults must both run before FcFontMatch, or the
  // match ignores system rules.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  // The request pattern is no longer needed; the match result is a separate pattern freed at the
  // end.
  FcPatternDestroy(pattern);
  if (!font) return std::nullopt;

  std::optional<SystemFontFile> found;
  FcChar8* file = nullptr;
  int index = 0;
  int weight = 0;
  int slant = 0;
  // fontconfig always answers with its best face; only the family asked for, in the weight
  // asked for and upright, is taken.
  const bool weight_ok =
      FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch &&
      (wanted.bold ? weight >= FC_WEIGHT_DEMIBOLD
                   : weight >= FC_WEIGHT_BOOK && weight < FC_WEIGHT_DEMIBOLD);
  // A face that lists no slant counts as upright.
  const bool upright =
      FcPatternGetInteger(font, FC_SLANT, 0, &slant) != FcResultMatch || slant == FC_SLANT_ROMAN;
  // The index check keeps only values below 65536; for example 65537 is rejected.
  if (has_family(font, wanted.family) && weight_ok && upright &&
      FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index >= 0 &&
      (index >> 16) == 0) {
    // file points into the matched pattern, so the path is copied into a string before that
    // pattern is destroyed.
    found = SystemFontFile{reinterpret_cast<const char*>(file), static_cast<std::uint32_t>(index)};
  }
  FcPatternDestroy(font);
  return found;
}

}  // namespace ossivane::platform
