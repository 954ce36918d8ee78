// resolve_style per query on the embedded menu sheet, whose selectors the parser works out
// once, against the same cascade with every selector worked out afresh on each call; and
// parse_stylesheet of the whole sheet (absolute figure: no peer does the same work).
#include <string_view>
#include <vector>

#include "common/embedded.hpp"
#include "ratio.hpp"
#include "ui/style_query.hpp"
#include "tamsel/style/resolve.hpp"
#include "tamsel/style/sheet.hpp"

namespace {

namespace style = tamsel::style;
using ossivane::ui::element_query;
using ossivane::ui::with_ancestor;
using ossivane::ui::with_state;

std::string_view menu_text() {
  const auto bytes = ossivane::embedded::find(ossivane::embedded::style_sheets(), "main_menu.zcss");
  if (!bytes) return {};
  return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

const style::StyleSheet& menu_sheet() {
  static const style::StyleSheet sheet = *style::parse_stylesheet(menu_text());
  return sheet;
}

style::ElementQuery tagged(const char* tag, style::ElementQuery q) {
  q.tag = tag;
  return q;
}

// What one play-screen frame asks: layout boxes, panels, four choice rows in their states,
// the HUD and its rows and tracks.
const std::vector<style::ElementQuery>& frame_queries() {
  static const std::vector<style::ElementQuery> queries = [] {
    std::vector<style::ElementQuery> q;
    for (const char* cls : {"dialogue-panel", "speaker-plate", "story-choices", "stats-hud"}) {
      q.push_back(tagged("menu", element_query(cls)));
      q.push_back(tagged("panel", element_query(cls)));
    }
    for (int i = 0; i < 4; ++i) {
      style::ElementQuery row = tagged("button", with_ancestor(element_query("choice-item"), "story-choices"));
      row.id = "choice-" + std::to_string(i);
      if (i == 0) row = with_state(with_state(std::move(row), "selected"), "focus");
      if (i == 1) row = with_state(std::move(row), "hover");
      if (i == 3) row = with_state(std::move(row), "disabled");
      q.push_back(row);
    }
    q.push_back(tagged("panel", element_query("stats-hud-title")));
    for (int i = 0; i < 4; ++i) {
      q.push_back(tagged("panel", element_query("stats-row")));
      q.push_back(tagged("progress-bar", element_query("stats-track")));
    }
    return q;
  }();
  return queries;
}

// `replan`: every selector of the sheet is worked out again before each query, as a cascade
// that keeps no plans must.
void run_queries(benchmark::State& state, bool replan) {
  const style::StyleSheet& sheet = menu_sheet();
  const auto& queries = frame_queries();
  std::size_t i = 0;
  for (auto _ : state) {
    if (replan) {
      for (const style::Rule& r : sheet.rules) {
        for (const std::string& sel : r.selectors()) {
          auto plan = style::plan_selector(sel);
          benchmark::DoNotOptimize(plan);
        }
      }
    }
    auto computed = style::resolve_style(sheet, queries[i]);
    benchmark::DoNotOptimize(computed);
    if (++i == queries.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_resolve_style(benchmark::State& state) { run_queries(state, false); }
void BM_resolve_style_reparse(benchmark::State& state) { run_queries(state, true); }

void BM_parse_stylesheet(benchmark::State& state) {
  const std::string_view text = menu_text();
  for (auto _ : state) {
    auto sheet = style::parse_stylesheet(text);
    benchmark::DoNotOptimize(sheet);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_resolve_style);
BENCHMARK(BM_resolve_style_reparse);
BENCHMARK(BM_parse_stylesheet)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tamsel_bench::run(argc, argv, {{"resolve_style", "BM_resolve_style", "BM_resolve_style_reparse"}});
}
