// Any text must give a sheet or a line-numbered error; a parsed sheet is also resolved and
// turned into a box style, so the cascade sees every shape the parser can make.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tamsel/style/box.hpp"
#include "tamsel/style/sheet.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tamsel::style;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto sheet = parse_stylesheet(text);
  if (!sheet) {
    const StyleError& e = sheet.error();
    if (e.kind == StyleError::Kind::AtLine && e.line == 0) __builtin_trap();
    (void)e.message();
    (void)e.debug();
    return 0;
  }
  ElementQuery q;
  q.tag = "button";
  q.id = "quit";
  q.classes = {"menu-item", "choice-item"};
  q.states = {"hover", "focus"};
  AncestorQuery a;
  a.classes = {"title-menu"};
  q.ancestors.push_back(a);
  const ComputedStyle style = resolve_style(*sheet, q);
  (void)apply_box_style(BoxStyle{}, style);
  for (const Rule& rule : sheet->rules) {
    for (const auto& [name, value] : rule.declarations) (void)debug_form(value);
  }
  return 0;
}
