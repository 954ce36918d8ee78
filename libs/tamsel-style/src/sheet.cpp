/*
 * Parses a stylesheet text into a StyleSheet. SheetParser first blanks out comments while keeping
 * every line feed, then walks the top level. `@import` statements end at a semicolon; everything
 * else is a prelude followed by a brace block, whose end is found by matching braces outside
 * quotes. The prelude decides what the body becomes: an @script block that is parsed and merged,
 * an @svg definition, a @keyframes set, or a rule with comma-separated selectors and declarations.
 * Lines maps byte offsets back to line numbers for error messages.
 */
#include "tamsel/style/sheet.hpp"

#include <algorithm>
#include <cmath>

#include "text.hpp"
#include "try.hpp"

namespace tamsel::style {

using detail::trim;

// Script errors carry their own line, counted from the start of the @script block body rather than
// from the sheet.
std::string StyleError::message() const {
  if (kind == Kind::Script) return "style script error: " + script.message();
  return "style parse error at line " + std::to_string(line) + ": " + msg;
}

std::string StyleError::debug() const {
  if (kind == Kind::Script) return "Script(" + script.debug() + ")";
  return "AtLine { line: " + std::to_string(line) + ", msg: " + detail::quoted_form(msg) + " }";
}

// plans_ is built in the same order as selectors_, so each plan shares its selector's index.
Rule::Rule(std::vector<std::string> selectors, DeclarationMap declarations)
    : declarations(std::move(declarations)), selectors_(std::move(selectors)) {
  plans_.reserve(selectors_.size());
  for (const std::string& sel : selectors_) plans_.push_back(plan_selector(sel));
}

// Merges a freshly parsed script into target. Globals and functions with the same name are
// replaced by the newer ones, while handlers are appended in order.
void merge_script(StyleScript& target, StyleScript parsed) {
  for (auto it = parsed.globals.begin(); it != parsed.globals.end(); ++it) {
    target.globals.insert_or_assign(it->first, std::move(it.value()));
  }
  for (auto it = parsed.functions.begin(); it != parsed.functions.end(); ++it) {
    target.functions.insert_or_assign(it->first, std::move(it.value()));
  }
  for (ScriptHandler& h : parsed.handlers) target.handlers.push_back(std::move(h));
}

namespace {

template <class T>
using Parsed = std::expected<T, StyleError>;
using Done = std::expected<void, StyleError>;

[[nodiscard]] std::unexpected<StyleError> fail(std::uint64_t line, std::string msg) {
  StyleError e;
  e.kind = StyleError::Kind::AtLine;
  e.line = line;
  e.msg = std::move(msg);
  return std::unexpected(std::move(e));
}

bool sheet_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Comments become one blank plus the line feeds they held, so lines keep their numbers.
std::string strip_comments(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char quote = 0;
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[i];
    // Inside a quoted string every byte is copied, and an escaped character is copied unread, so
    // an escaped quote does not end the string.
    if (quote) {
      out += c;
      if (c == '\\') {
        if (i + 1 < n) out += s[++i];
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      out += ' ';
      std::size_t j = i + 2;
      while (j < n && !(s[j] == '*' && j + 1 < n && s[j + 1] == '/')) {
        if (s[j] == '\n') out += '\n';
        ++j;
      }
      // The loop's ++i then steps past the closing "/". An unclosed block comment drops the rest
      // of the text.
      i = j < n ? j + 1 : n;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      out += ' ';
      std::size_t j = i + 2;
      while (j < n && s[j] != '\n') ++j;
      i = j - 1;  // the line feed, if any, is copied next
      continue;
    }
    // Only quotes seen outside comments open a string, so apostrophes inside comments are ignored.
    if (c == '"' || c == '\'') quote = c;
    out += c;
  }
  return out;
}

// Line numbers of byte offsets.
class Lines {
 public:
  // Records the offset of every line feed, in ascending order.
  explicit Lines(std::string_view text) {
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
      feeds_.push_back(i);
    }
  }
  std::uint64_t at(std::size_t offset) const {
    return 1 + static_cast<std::uint64_t>(
                   std::lower_bound(feeds_.begin(), feeds_.end(), offset) - feeds_.begin());
  }

 private:
  std::vector<std::size_t> feeds_;
};

// Index of the "}" that closes a block whose "{" stands just before `from`, or npos.
std::size_t block_end(std::string_view s, std::size_t from) {
  // Braces inside quoted strings are ignored, and a backslash in a string skips the next byte.
  int depth = 1;
  char quote = 0;
  for (std::size_t i = from; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) return i;
    }
  }
  return std::string_view::npos;
}

// inner must be a view into outer's buffer; the result is its starting byte offset.
std::size_t offset_in(std::string_view outer, std::string_view inner) {
  return static_cast<std::size_t>(inner.data() - outer.data());
}

// Accepts an optional '+' followed by decimal digits only. An empty string, any other character or
// a value above 4294967295 gives nullopt.
std::optional<std::uint32_t> parse_u32(std::string_view t) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : t) {
    if (!detail::is_ascii_digit(c)) return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

// NaN and values below 1 become 1, values at or above the 32-bit maximum saturate, and the rest
// are truncated, so 24.7 gives 24.
std::uint32_t viewbox_extent(float v) {
  if (std::isnan(v) || v < 1.0f) return 1;
  if (v >= 4294967295.0f) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(v);
}

// Splits the body at every ';' and skips pieces without ':'. Keys are lowercased and values lose
// their surrounding quotes. Unknown keys are ignored, and when both width/height and viewBox
// appear, the one written later wins.
SvgDef parse_svg(std::string name, std::string_view body) {
  SvgDef def;
  def.name = std::move(name);
  std::size_t start = 0;
  // The condition includes start == size, so the text after the last semicolon is also read; start
  // then moves past the end and the loop stops.
  while (start <= body.size()) {
    std::size_t semi = body.find(';', start);
    if (semi == std::string_view::npos) semi = body.size();
    const std::string_view piece = body.substr(start, semi - start);
    start = semi + 1;
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string key = detail::ascii_lower(trim(piece.substr(0, colon)));
    const std::string_view value = detail::strip_quotes(trim(piece.substr(colon + 1)));
    if (key == "d" || key == "path") {
      def.path = std::string(value);
    } else if (key == "fill") {
      def.fill = std::string(value);
    } else if (key == "stroke") {
      def.stroke = std::string(value);
    } else if (key == "stroke-width") {
      def.stroke_width = parse_number(value).value_or(0.0f);
    } else if (key == "width") {
      // A width or height that does not parse falls back to 64.
      def.width = parse_u32(value).value_or(64);
    } else if (key == "height") {
      def.height = parse_u32(value).value_or(64);
    } else if (key == "viewbox") {
      std::vector<float> numbers;
      for (std::string_view part : detail::split_white_space(value)) {
        if (const auto n = parse_number(part)) numbers.push_back(*n);
      }
      // viewBox "0 0 24 24" sets width and height to 24; fewer than four numbers leave them
      // unchanged.
      if (numbers.size() >= 4) {
        def.width = viewbox_extent(numbers[2]);
        def.height = viewbox_extent(numbers[3]);
      }
    }
  }
  return def;
}

// "from" and "to" map to 0 and 1, a percentage is divided by 100, and a bare number is taken as a
// fraction. The result is clamped, so "150%" gives 1 and "-10%" gives 0.
std::optional<float> keyframe_offset(std::string_view t) {
  if (detail::ascii_iequals(t, "from")) return 0.0f;
  if (detail::ascii_iequals(t, "to")) return 1.0f;
  std::optional<float> n;
  if (t.ends_with('%')) {
    n = parse_number(trim(t.substr(0, t.size() - 1)));
    if (n) *n /= 100.0f;
  } else {
    n = parse_number(t);
  }
  if (!n || std::isnan(*n)) return std::nullopt;
  return std::clamp(*n, 0.0f, 1.0f);
}

// Fills `map` in place: a declaration map is costly to move.
[[nodiscard]] Done read_declarations(DeclarationMap& map, std::string_view body,
                                     std::uint64_t first_line) {
  std::size_t piece_start = 0;
  std::uint64_t line = first_line;  // line of body[counted]
  std::size_t counted = 0;
  // Lines are counted incrementally. counted only moves forward, which works because pieces are
  // handled in source order.
  const auto handle = [&](std::size_t begin, std::size_t end) -> Done {
    const std::string_view piece = trim(body.substr(begin, end - begin));
    if (piece.empty()) return {};
    const std::size_t at = offset_in(body, piece);
    for (; counted < at; ++counted) {
      if (body[counted] == '\n') ++line;
    }
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) {
      return fail(line, "expected `property: value` in `" + std::string(piece) + "`");
    }
    const std::string_view raw_name = trim(piece.substr(0, colon));
    if (raw_name.empty()) return fail(line, "empty property name");
    // Custom properties starting with "--" keep their case. Other names are lowercased, so "Color"
    // and "color" are one property, and a repeated name keeps its last value.
    std::string name = raw_name.starts_with("--") ? std::string(raw_name) : detail::ascii_lower(raw_name);
    bool too_deep = false;
    Value value = parse_value(piece.substr(colon + 1), too_deep);
    if (too_deep) {
      return fail(line, "var() fallbacks nested deeper than " + std::to_string(kMaxValueDepth) +
                            " levels");
    }
    map.insert_or_assign(std::move(name), std::move(value));
    return {};
  };
  for (;;) {
    // Splits at the semicolons found by find_top_level, then handles the text after the last one,
    // which may be empty.
    const std::size_t end = detail::find_top_level(body, ';', piece_start);
    if (end == std::string_view::npos) break;
    STYLE_TRY(handle(piece_start, end));
    piece_start = end + 1;
  }
  return handle(piece_start, body.size());
}

class SheetParser {
 public:
  // text_ is declared before lines_, so it is already stripped when lines_ indexes it, and offsets
  // into text_ match Lines.
  explicit SheetParser(std::string_view text) : text_(strip_comments(text)), lines_(text_) {}

  // The sheet is moved out at the end, so each parser is meant for a single call.
  [[nodiscard]] Parsed<StyleSheet> parse() {
    const std::string_view t = text_;
    std::size_t i = 0;
    while (true) {
      while (i < t.size() && sheet_blank(t[i])) ++i;
      if (i >= t.size()) return std::move(sheet_);
      // The line reported for a block is the line where its prelude starts.
      const std::uint64_t line = lines_.at(i);
      // The prefix test alone picks out @import, so it must run before the search for a brace.
      if (t.substr(i).starts_with("@import")) {
        i = STYLE_TRY(import_statement(i, line));
        continue;
      }
      const std::size_t brace = t.find('{', i);
      if (brace == std::string_view::npos) return fail(line, "expected `{{` after selectors");
      const std::size_t close = block_end(t, brace + 1);
      if (close == std::string_view::npos) return fail(line, "unclosed rule block");
      const std::string_view prelude = trim(t.substr(i, brace - i));
      const std::string_view body = trim(t.substr(brace + 1, close - brace - 1));
      STYLE_TRY(block(prelude, body, line));
      i = close + 1;
    }
  }

 private:
  std::string text_;
  Lines lines_;
  StyleSheet sheet_;

  std::uint64_t line_of(std::string_view inner) const {
    return lines_.at(offset_in(text_, inner));
  }

  [[nodiscard]] Parsed<std::size_t> import_statement(std::size_t start, std::uint64_t line) {
    const std::string_view t = text_;
    // The statement ends at the first ';' after its start, quoted or not; stmt.substr(7) drops the
    // "@import" keyword.
    const std::size_t semi = t.find(';', start);
    if (semi == std::string_view::npos) return fail(line, "@import needs trailing `;`");
    const std::string_view stmt = trim(t.substr(start, semi - start));
    const std::string_view arg = trim(stmt.substr(7));
    std::string_view path;
    // A quoted path runs to the next matching quote, or to the end of the statement if there is
    // none. url(...) is unwrapped and its own quotes stripped, so `@import url("a.css");` and
    // `@import 'a.css';` both give a.css.
    if (!arg.empty() && (arg[0] == '"' || arg[0] == '\'')) {
      path = arg.substr(1);
      path = path.substr(0, path.find(arg[0]));
    } else if (arg.size() > 4 && arg.starts_with("url(") && arg.back() == ')') {
      path = detail::strip_quotes(trim(arg.substr(4, arg.size() - 5)));
    } else {
      return fail(line, "bad @import `" + std::string(stmt) + "`");
    }
    sheet_.imports.emplace_back(path);
    return semi + 1;
  }

  [[nodiscard]] Done block(std::string_view prelude, std::string_view body, std::uint64_t line) {
    // Only "@script" on its own or followed by a space opens a script block.
    if (prelude == "@script" || prelude.starts_with("@script ")) {
      auto script = parse_script(body);
      if (!script) {
        StyleError e;
        e.kind = StyleError::Kind::Script;
        e.script = std::move(script).error();
        return std::unexpected(std::move(e));
      }
      merge_script(sheet_.script, std::move(*script));
    } else if (prelude.starts_with("@svg")) {
      // The name is everything after "@svg", trimmed; a later @svg with the same name replaces the
      // earlier one.
      const std::string_view name = trim(prelude.substr(4));
      if (name.empty()) return fail(line, "@svg needs a name");
      SvgDef def = parse_svg(std::string(name), body);
      sheet_.svgs.insert_or_assign(def.name, std::move(def));
    } else if (prelude.starts_with("@keyframes")) {
      const std::string_view name = trim(prelude.substr(10));
      if (name.empty()) return fail(line, "@keyframes needs a name");
      STYLE_TRY(keyframes(std::string(name), body));
    } else {
      std::vector<std::string> selectors;
      std::size_t start = 0;
      // Empty pieces between commas are dropped, so "a, , b" gives two selectors, and a prelude
      // made only of commas is rejected below.
      while (start <= prelude.size()) {
        std::size_t comma = prelude.find(',', start);
        if (comma == std::string_view::npos) comma = prelude.size();
        const std::string_view sel = trim(prelude.substr(start, comma - start));
        if (!sel.empty()) selectors.emplace_back(sel);
        start = comma + 1;
      }
      if (selectors.empty()) return fail(line, "empty selector");
      DeclarationMap declarations;
      STYLE_TRY(read_declarations(declarations, body, line_of(body)));
      sheet_.rules.emplace_back(std::move(selectors), std::move(declarations));
    }
    return {};
  }

  // Reads stops of the form `offset { declarations }` until the body runs out or no further '{' is
  // found; trailing text without a brace is ignored.
  [[nodiscard]] Done keyframes(std::string name, std::string_view body) {
    Keyframes kf;
    kf.name = name;
    std::size_t p = 0;
    while (true) {
      while (p < body.size() && sheet_blank(body[p])) ++p;
      if (p >= body.size()) break;
      const std::uint64_t stop_line = line_of(body.substr(p));
      const std::size_t brace = body.find('{', p);
      if (brace == std::string_view::npos) break;
      const std::size_t close = block_end(body, brace + 1);
      if (close == std::string_view::npos) return fail(stop_line, "unclosed rule block");
      const std::string_view offset_text = trim(body.substr(p, brace - p));
      const auto offset = keyframe_offset(offset_text);
      if (!offset) {
        return fail(stop_line, "bad keyframe offset `" + std::string(offset_text) + "`");
      }
      const std::string_view stop_body = trim(body.substr(brace + 1, close - brace - 1));
      DeclarationMap declarations;
      STYLE_TRY(read_declarations(declarations, stop_body, line_of(stop_body)));
      kf.stops.push_back({*offset, std::move(declarations)});
      p = close + 1;
    }
    // stable_sort keeps stops with equal offsets in source order.
    std::stable_sort(kf.stops.begin(), kf.stops.end(),
                     [](const KeyframeStop& a, const KeyframeStop& b) { return a.offset < b.offset; });
    // A later @keyframes with the same name replaces the earlier one.
    sheet_.keyframes.insert_or_assign(std::move(name), std::move(kf));
    return {};
  }
};

}  // namespace

// first_line is the line number given to the start of body in error messages.
std::expected<DeclarationMap, StyleError> parse_declarations(std::string_view body,
                                                             std::uint64_t first_line) {
  DeclarationMap map;
  STYLE_TRY(read_declarations(map, body, first_line));
  return map;
}

std::expected<StyleSheet, StyleError> parse_stylesheet(std::string_view text) {
  SheetParser parser(text);
  return parser.parse();
}

}  // namespace tamsel::style
