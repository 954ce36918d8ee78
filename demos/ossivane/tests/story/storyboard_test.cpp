// The storyboard Markdown, checked against whole documents.
#include <gtest/gtest.h>

#include "story/storyboard.hpp"
#include "story_fixture.hpp"

namespace ossivane::story {
namespace {

using fixture::choice;
using fixture::node;

// Keeps the fixture's rooms, variables and release tags but swaps in three nodes of its own and a
// second character. playable_until is cleared because its node, cliff, is gone, and validation
// rejects a playable_until that names no node.
StoryDocument small_document() {
  StoryDocument d = fixture::document();
  d.revision = 7;
  d.characters.push_back({"ghost", "Espectro", "eco", "niebla"});
  d.release.playable_until.reset();
  d.start = "open";
  NodeSpec open = node("open", "hall", std::nullopt);
  // A line break and Markdown asterisks, which the expected output keeps exactly as they are.
  open.text = "Primera línea\nsegunda *sin escapar*";
  // Listed ghost, then warden; the expected sheet shows their names, Espectro and Guardiana, in
  // that order.
  open.visual.characters = {"ghost", "warden"};
  open.visual.status = VisualStatus::Ready;
  ChoiceSpec hidden = choice("hide", "Ocultarse", "closed");
  hidden.visible_if = {fixture::cond("key", ConditionOp::Eq, 5)};  // listed anyway
  open.choices = {choice("walk", "Andar", "mid"), hidden, choice("wait", "Esperar", "open")};
  // Empty asset and default visual status: the expected block shows `` and `needed`, while open's
  // nullopt asset shows `pendiente`.
  NodeSpec mid = node("mid", "crypt", "");
  mid.speaker = "ghost";
  mid.next = "closed";
  NodeSpec closed = node("closed", "crypt", "cg_end");
  closed.ending = true;
  closed.tags = {"act2"};  // locked nodes keep their place
  closed.visual.status = VisualStatus::Reference;
  d.nodes = {open, mid, closed};
  return d;
}

// The summary counts come from the document: 2 rooms, 2 characters (warden and ghost) and 3 nodes.
TEST(Storyboard, WholeDocument) {
  EXPECT_EQ(build_storyboard_markdown(fixture::parse(small_document())),
            "# Vigilia — Guion y storyboard\n\n"
            "> Generado desde `story/prologue.json` (revisión 7). Cada bloque pone la ficha visual "
            "inmediatamente después del diálogo.\n\n"
            "**Resumen:** 2 cuartos · 2 personajes · 3 diálogos/fichas de imagen.\n\n"
            "## 01 · `open`\n\n"
            "**Cuarto:** Gran salón (`hall`)\n\n"
            "**Guardiana:** Primera línea\nsegunda *sin escapar*\n\n"
            "> **Ficha de imagen**\n"
            "> - **Descripción:** desc\n"
            "> - **Encuadre:** plano\n"
            "> - **Personajes:** Espectro, Guardiana\n"
            "> - **Estado:** `ready`\n"
            "> - **Asset:** `pendiente`\n\n"
            "**Selecciones:**\n\n"
            "- **Andar** (`walk`) → `mid`\n"
            "- **Ocultarse** (`hide`) → `closed`\n"
            "- **Esperar** (`wait`) → `open`\n"
            "\n"
            "---\n\n"
            "## 02 · `mid`\n\n"
            "**Cuarto:** Cripta (`crypt`)\n\n"
            "**Espectro:** Texto de mid\n\n"
            "> **Ficha de imagen**\n"
            "> - **Descripción:** desc\n"
            "> - **Encuadre:** plano\n"
            "> - **Personajes:** sin personajes en cámara\n"
            "> - **Estado:** `needed`\n"
            "> - **Asset:** ``\n\n"
            "**Continúa en:** `closed`\n\n"
            "---\n\n"
            "## 03 · `closed`\n\n"
            "**Cuarto:** Cripta (`crypt`)\n\n"
            "**Guardiana:** Texto de closed\n\n"
            "> **Ficha de imagen**\n"
            "> - **Descripción:** desc\n"
            "> - **Encuadre:** plano\n"
            "> - **Personajes:** sin personajes en cámara\n"
            "> - **Estado:** `reference`\n"
            "> - **Asset:** `cg_end`\n\n"
            "**Final del bloque.**\n\n"
            "---\n\n");
}

TEST(Storyboard, HeadingsHaveAtLeastTwoDigits) {
  StoryDocument d = small_document();
  // Only open remains. Its choices are replaced because hide pointed at closed, which the resize
  // removes.
  d.nodes.resize(1);
  d.nodes[0].choices = {choice("next", "Seguir", "n2")};
  for (int i = 2; i <= 100; ++i) {
    NodeSpec n = node(fmt::format("n{}", i), "hall", std::nullopt);
    // n2 through n99 each lead to the next and n100 ends, so the chain parses and every node is
    // reachable from open.
    if (i < 100) n.next = fmt::format("n{}", i + 1);
    else n.ending = true;
    d.nodes.push_back(n);
  }
  const std::string md = build_storyboard_markdown(fixture::parse(d));
  // Numbers are zero-padded to two digits but not cut to two: 9 becomes 09 and 100 stays 100, and
  // no unpadded 9 heading appears.
  const std::pair<std::string_view, bool> headings[] = {
      {"\n## 01 · `open`\n", true}, {"\n## 09 · `n9`\n", true},   {"\n## 10 · `n10`\n", true},
      {"\n## 99 · `n99`\n", true},  {"\n## 100 · `n100`\n", true}, {"\n## 9 · ", false},
  };
  for (const auto& [heading, present] : headings) {
    EXPECT_EQ(md.find(heading) != std::string::npos, present) << heading;
  }
  // The last block, n100, is an ending, so the Markdown closes with its end marker and separator.
  EXPECT_TRUE(md.ends_with("**Final del bloque.**\n\n---\n\n"));
}

}  // namespace
}  // namespace ossivane::story
