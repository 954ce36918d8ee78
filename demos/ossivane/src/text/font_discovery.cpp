/*
 * Finds the regular, bold and display faces of a language, and the regular face of each script
 * key, by trying ordered lists of file names in the Windows font folders, or by asking the
 * platform's font source when neither folder variable is set. font_row picks a language's lists,
 * first_in_directory returns the first file that loads, and set_in_directory and system_set keep a
 * language's own faces only as a full set, otherwise falling back to Latin faces with display
 * allowed to become bold. Every file goes through load_font_face, so faces from one file share its
 * bytes.
 */
#include "text/font_discovery.hpp"

#include <array>

#include "common/process.hpp"
#include "platform/font_source.hpp"

namespace ossivane::text {
namespace {

using Names = std::span<const std::string_view>;
using Indices = std::span<const std::uint32_t>;

// The file lists of each role of one language in order of preference, and the face indices tried
// inside each file; display files reuse the bold indices.
struct FontRow {
  Names regular, bold, display;
  Indices regular_faces, bold_faces;
};

constexpr std::uint32_t kFaceZero[] = {0};
// The Hindi rows list the same files for every role, and bold prefers index 1, so one file yields
// face 0 as regular and face 1 as bold when both parse.
constexpr std::uint32_t kHindiRegularFaces[] = {0, 1, 2};
constexpr std::uint32_t kHindiBoldFaces[] = {1, 0, 2};

constexpr std::string_view kHindiFiles[] = {"Nirmala.ttc", "Nirmala.ttf"};
constexpr std::string_view kJaRegular[] = {"YuGothM.ttc", "YuGothR.ttc", "meiryo.ttc"};
constexpr std::string_view kJaBold[] = {"YuGothB.ttc", "YuGothM.ttc", "meiryob.ttc"};
constexpr std::string_view kJaDisplay[] = {"YuGothB.ttc", "YuGothM.ttc"};
constexpr std::string_view kKoRegular[] = {"malgun.ttf", "malgunsl.ttf"};
constexpr std::string_view kKoBold[] = {"malgunbd.ttf", "malgun.ttf"};
constexpr std::string_view kHansRegular[] = {"msyh.ttc", "simsun.ttc"};
constexpr std::string_view kHansBold[] = {"msyhbd.ttc", "msyh.ttc"};
constexpr std::string_view kHantRegular[] = {"msjh.ttc", "mingliub.ttc"};
constexpr std::string_view kHantBold[] = {"msjhbd.ttc", "msjh.ttc"};
constexpr std::string_view kLatinRegular[] = {"segoeui.ttf", "arial.ttf", "tahoma.ttf"};
constexpr std::string_view kLatinBold[] = {"segoeuib.ttf", "arialbd.ttf", "tahomabd.ttf"};
constexpr std::string_view kLatinDisplay[] = {"constan.ttf", "cambria.ttc", "georgia.ttf"};
constexpr std::string_view kFallbackRegular[] = {"DejaVuSans.ttf", "Ubuntu-R.ttf"};
constexpr std::string_view kFallbackBold[] = {"DejaVuSans-Bold.ttf", "Ubuntu-Bold.ttf"};
constexpr std::string_view kFallbackDisplay[] = {"DejaVuSerif-Bold.ttf", "Ubuntu-B.ttf"};

// Matching is exact: only these five codes have their own lists, and anything else, such as "zh"
// or "JA", gets the Latin row.
FontRow font_row(std::string_view code) {
  if (code == "hi") {
    return {kHindiFiles, kHindiFiles, kHindiFiles, kHindiRegularFaces, kHindiBoldFaces};
  }
  if (code == "ja") return {kJaRegular, kJaBold, kJaDisplay, kFaceZero, kFaceZero};
  if (code == "ko") return {kKoRegular, kKoBold, kKoBold, kFaceZero, kFaceZero};
  if (code == "zh-Hans") return {kHansRegular, kHansBold, kHansBold, kFaceZero, kFaceZero};
  if (code == "zh-Hant") return {kHantRegular, kHantBold, kHantBold, kFaceZero, kFaceZero};
  return {kLatinRegular, kLatinBold, kLatinDisplay, kFaceZero, kFaceZero};
}

// Names are tried in order, each at every listed index; the first that loads wins, and an empty
// list or no loadable file gives nothing.
std::optional<FontFace> first_in_directory(const std::filesystem::path& directory, Names names,
                                           Indices faces) {
  for (std::string_view name : names) {
    if (auto face = load_font_face(directory / name, faces)) return face;
  }
  return std::nullopt;
}

std::optional<FontSet> set_in_directory(const std::filesystem::path& directory,
                                        const FontRow& row) {
  // All three lists are tried whatever the others gave.
  std::optional<FontFace> regular = first_in_directory(directory, row.regular, row.regular_faces);
  std::optional<FontFace> bold = first_in_directory(directory, row.bold, row.bold_faces);
  std::optional<FontFace> display = first_in_directory(directory, row.display, row.bold_faces);
  // The language's own faces are kept only when all three loaded; a partial result is dropped so
  // they never mix with Latin faces.
  if (regular && bold && display) {
    return FontSet{std::move(*regular), std::move(*bold), std::move(*display)};
  }
  regular.reset();
  bold.reset();
  display.reset();

  // The fallback stays in the same directory: each role tries the Latin list, then the generic
  // list, at face 0, and a missing regular or bold fails the whole directory.
  regular = load_first_font(directory, kLatinRegular, kFallbackRegular);
  if (!regular) return std::nullopt;
  bold = load_first_font(directory, kLatinBold, kFallbackBold);
  if (!bold) return std::nullopt;
  display = load_first_font(directory, kLatinDisplay, kFallbackDisplay);
  // Display may take the bold lists, so it can end up the same file as bold.
  if (!display) display = load_first_font(directory, kLatinBold, kFallbackBold);
  if (!display) return std::nullopt;
  return FontSet{std::move(*regular), std::move(*bold), std::move(*display)};
}

// The platform's font source, asked the same way: the language's own faces, all three or
// none, else the Latin ones, with display falling back to bold.
std::optional<FontFace> system_face(std::string_view key, platform::FontRole role) {
  // Each role is one platform lookup with a single face index, so there is no list to walk.
  std::optional<platform::SystemFontFile> file = platform::find_system_font(key, role);
  if (!file) return std::nullopt;
  const std::uint32_t index[] = {file->face_index};
  return load_font_face(file->path, index);
}

// The same all-or-none rule as set_in_directory, but by script key, with "en" asked for the Latin
// faces.
std::optional<FontSet> system_set(std::string_view key) {
  using platform::FontRole;
  std::optional<FontFace> regular = system_face(key, FontRole::regular);
  std::optional<FontFace> bold = system_face(key, FontRole::bold);
  std::optional<FontFace> display = system_face(key, FontRole::display);
  if (regular && bold && display) {
    return FontSet{std::move(*regular), std::move(*bold), std::move(*display)};
  }
  regular.reset();
  bold.reset();
  display.reset();
  regular = system_face("en", FontRole::regular);
  if (!regular) return std::nullopt;
  bold = system_face("en", FontRole::bold);
  if (!bold) return std::nullopt;
  display = system_face("en", FontRole::display);
  if (!display) display = system_face("en", FontRole::bold);
  if (!display) return std::nullopt;
  return FontSet{std::move(*regular), std::move(*bold), std::move(*display)};
}

// Several of these codes share the "en" key, so load_language_fonts loads that key once.
constexpr std::string_view kInterfaceLanguages[] = {"en", "es", "de", "zh-Hans", "zh-Hant", "hi",
                                                    "ru", "ja", "ko", "la", "eo"};

}  // namespace

std::vector<std::filesystem::path> font_directories() {
  std::vector<std::filesystem::path> dirs;
  if (auto windir = common::process::env("WINDIR")) {
    dirs.push_back(std::filesystem::path(*windir) / "Fonts");
  }
  if (auto local = common::process::env("LOCALAPPDATA")) {
    dirs.push_back(std::filesystem::path(*local) / "Microsoft" / "Windows" / "Fonts");
  }
  return dirs;
}

std::optional<FontFace> load_first_font(const std::filesystem::path& directory, Names first,
                                        Names second) {
  // Both lists are tried at face 0 only, whatever indices the caller's row holds.
  if (auto face = first_in_directory(directory, first, kFaceZero)) return face;
  return first_in_directory(directory, second, kFaceZero);
}

// The result views a string literal, not the argument, so it stays valid after the caller's string
// is gone.
std::string_view font_script_key(std::string_view code) {
  for (std::string_view key : {"zh-Hans", "zh-Hant", "hi", "ja", "ko"}) {
    if (code == key) return key;
  }
  return "en";
}

std::optional<FontSet> load_font_set(std::string_view language_code) {
  const std::vector<std::filesystem::path> dirs = font_directories();
  // The row comes from the full code, which matches the script key's row because font_row knows
  // only the five script codes.
  if (dirs.empty()) return system_set(font_script_key(language_code));
  const FontRow row = font_row(language_code);
  // The first directory that gives a whole set wins; a set is never assembled across directories.
  for (const std::filesystem::path& dir : dirs) {
    if (auto set = set_in_directory(dir, row)) return set;
  }
  return std::nullopt;
}

void load_language_fonts(LanguageFontMap& fonts) {
  // Read lazily and at most once, so a map that already holds every key never touches the
  // environment.
  std::optional<std::vector<std::filesystem::path>> dirs;
  for (std::string_view code : kInterfaceLanguages) {
    const std::string_view key = font_script_key(code);
    // Existing entries, misses included, are kept; the map's transparent comparator lets contains
    // take the view directly.
    if (fonts.contains(key)) continue;
    if (!dirs) dirs = font_directories();
    std::optional<FontFace> face;
    if (dirs->empty()) {
      face = system_face(key, platform::FontRole::regular);
    } else {
      const FontRow row = font_row(key);
      for (const std::filesystem::path& dir : *dirs) {
        face = first_in_directory(dir, row.regular, row.regular_faces);
        if (face) break;
      }
    }
    // A miss is stored as an empty optional, so later calls do not search for this key again.
    fonts.emplace(std::string(key), std::move(face));
  }
}

}  // namespace ossivane::text
