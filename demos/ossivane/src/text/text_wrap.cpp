/*
 * Breaks a text into lines that fit a pixel width, one paragraph per line feed. Paragraphs that
 * contain kana, CJK ideographs or Hangul are filled cluster by cluster, all others word by word
 * with words rejoined by single spaces. Both fill greedily: each candidate line is measured with
 * text_width and rounded, and the piece that would overflow starts the next line. Invalid UTF-8 is
 * replaced once up front so measuring, clustering and output agree.
 */
#include "text/text_wrap.hpp"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

#include "common/text.hpp"
#include "common/saturate.hpp"
#include "text/text_shaping.hpp"

namespace ossivane::text {
namespace {

bool wraps_by_clusters(std::string_view paragraph) {
  for (std::size_t pos = 0; pos < paragraph.size();) {
    const common::Utf8Step step = common::decode_utf8_at(paragraph, pos);
    pos += step.length;
    const char32_t c = step.code_point;
    // One such character anywhere in the paragraph switches the whole paragraph to cluster
    // breaking.
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
        (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xAC00 && c <= 0xD7AF)) {
      return true;
    }
  }
  return false;
}

struct Fit {
  const FontFace& face;
  std::int32_t max_width;
  float size;
  bool overflows(std::string_view candidate) const {
    // Example: max_width 100 accepts a measured 100.4, which rounds to 100, but rejects a measured
    // 100.6, which rounds to 101.
    return common::round_saturate<std::int32_t>(text_width(face, candidate, size)) > max_width;
  }
};

void wrap_by_clusters(std::string_view paragraph, const Fit& fit, std::vector<std::string>& out) {
  std::string line;
  std::string candidate;
  for (const auto& [begin, end] : grapheme_clusters(paragraph)) {
    const std::string_view cluster = paragraph.substr(begin, end - begin);
    if (!line.empty()) {
      // candidate is reused across clusters so its storage is not rebuilt each time.
      candidate.assign(line).append(cluster);
      if (fit.overflows(candidate)) {
        // The overflowing cluster then opens the new line, so a cluster wider than max_width still
        // sits alone on one.
        out.push_back(std::move(line));
        line.clear();
      }
    }
    line.append(cluster);
  }
  // An empty paragraph still pushes one empty line.
  out.push_back(std::move(line));
}

void wrap_by_words(std::string_view paragraph, const Fit& fit, std::vector<std::string>& out) {
  std::string line;
  std::string candidate;
  std::size_t pos = 0;
  while (pos < paragraph.size()) {
    // Skip white space, then take the run up to the next white space.
    common::Utf8Step step = common::decode_utf8_at(paragraph, pos);
    // Runs of white space collapse: leading and trailing ones vanish and inner ones become one
    // space.
    if (common::is_white_space(step.code_point)) {
      pos += step.length;
      continue;
    }
    const std::size_t begin = pos;
    while (pos < paragraph.size()) {
      step = common::decode_utf8_at(paragraph, pos);
      if (common::is_white_space(step.code_point)) break;
      pos += step.length;
    }
    const std::string_view word = paragraph.substr(begin, pos - begin);
    if (!line.empty()) {
      candidate.assign(line).append(" ").append(word);
      // The overflowing word starts the next line even if it alone is wider than max_width.
      if (fit.overflows(candidate)) {
        out.push_back(std::move(line));
        line.clear();
      } else {
        line.push_back(' ');
      }
    }
    line.append(word);
  }
  // A paragraph of only white space yields one empty line.
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> grapheme_clusters(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> clusters;
  if (text.empty()) return clusters;
  // One iterator for the thread, reset onto each text.
  static thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // A failed creation leaves the iterator null, which selects the per-character fallback below.
    if (U_FAILURE(status)) it.reset();
    return it;
  }();
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (iterator && U_SUCCESS(status)) iterator->setText(utext, status);
  if (!iterator || U_FAILURE(status)) {
    // Without ICU every character is its own cluster.
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t len = common::decode_utf8_at(text, pos).length;
      clusters.emplace_back(pos, pos + len);
      pos += len;
    }
  } else {
    // For UTF-8 text these offsets are byte offsets, so "e" followed by a combining acute and "x"
    // gives [0, 3) and [3, 4).
    std::int32_t begin = iterator->first();
    for (std::int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
         end = iterator->next()) {
      clusters.emplace_back(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
      begin = end;
    }
  }
  if (utext) utext_close(utext);
  return clusters;
}

std::vector<std::string> wrap_text(const FontFace& face, std::string_view text,
                                   std::int32_t max_width, float size) {
  // Invalid bytes become U+FFFD once, so measuring, clusters and the lines agree.
  std::string replaced;
  if (!common::is_valid_utf8(text)) {
    replaced = common::lossy_utf8(text);
    text = replaced;
  }
  const Fit fit{face, max_width, size};
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    // Example: "a\n\nb" gives paragraphs "a", "" and "b", so three lines; a trailing line feed
    // adds a final empty line.
    const std::size_t feed = text.find('\n', start);
    const std::string_view paragraph =
        text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
    if (wraps_by_clusters(paragraph)) {
      wrap_by_clusters(paragraph, fit, lines);
    } else {
      wrap_by_words(paragraph, fit, lines);
    }
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  return lines;
}

}  // namespace ossivane::text
