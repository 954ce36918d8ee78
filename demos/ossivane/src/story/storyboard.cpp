/*
 * Renders the whole story as one Markdown document. A header gives the title, revision and counts.
 * Then each node, in document order, gets a section with its room, its speaker's line, an image
 * sheet and its transition. Room and character names fall back to the raw id when the lookup
 * fails.
 */
#include "story/storyboard.hpp"

#include <fmt/format.h>

#include <iterator>

#include "story/runtime.hpp"

namespace ossivane::story {

namespace {

std::string character_name(const Story& story, const std::string& id) {
  const CharacterSpec* c = find_character(story, id);
  return c ? c->name : id;
}

}  // namespace

std::string build_storyboard_markdown(const Story& story) {
  const StoryDocument& d = story.document;
  std::string out;
  auto put = std::back_inserter(out);
  // The source line names the project's story file whichever file was loaded.
  fmt::format_to(put, "# {} — Guion y storyboard\n\n", d.title);
  fmt::format_to(put,
                 "> Generado desde `story/prologue.json` (revisión {}). Cada bloque pone la ficha "
                 "visual inmediatamente después del diálogo.\n\n",
                 d.revision);
  fmt::format_to(put,
                 "**Resumen:** {} cuartos · {} personajes · {} diálogos/fichas de imagen.\n\n",
                 d.rooms.size(), d.characters.size(), d.nodes.size());

  // Positions start at 1 and are padded to two digits, so the third node heads "## 03". Past 99
  // the number simply widens.
  std::size_t position = 0;
  for (const NodeSpec& n : d.nodes) {
    ++position;
    auto room = find_room(story, n.room);
    const std::string room_name = room ? (*room)->name : n.room;
    fmt::format_to(put, "## {:02} · `{}`\n\n", position, n.id);
    fmt::format_to(put, "**Cuarto:** {} (`{}`)\n\n", room_name, n.room);
    fmt::format_to(put, "**{}:** {}\n\n", character_name(story, n.speaker), n.text);

    std::string cast;
    for (const std::string& id : n.visual.characters) {
      if (!cast.empty()) cast += ", ";
      cast += character_name(story, id);
    }
    // An empty camera list shows a fixed phrase instead of a blank entry.
    if (n.visual.characters.empty()) cast = "sin personajes en cámara";
    out += "> **Ficha de imagen**\n";
    fmt::format_to(put, "> - **Descripción:** {}\n", n.visual.description);
    fmt::format_to(put, "> - **Encuadre:** {}\n", n.visual.shot);
    fmt::format_to(put, "> - **Personajes:** {}\n", cast);
    fmt::format_to(put, "> - **Estado:** `{}`\n", visual_status_name(n.visual.status));
    // A node with no asset is shown as "pendiente".
    fmt::format_to(put, "> - **Asset:** `{}`\n\n", n.visual.asset.value_or("pendiente"));

    // Validation allows only one kind of transition per node, so at most one branch applies. Every
    // node still ends with the separator.
    if (n.next) {
      fmt::format_to(put, "**Continúa en:** `{}`\n\n", *n.next);
    } else if (!n.choices.empty()) {
      out += "**Selecciones:**\n\n";
      for (const ChoiceSpec& c : n.choices) {
        fmt::format_to(put, "- **{}** (`{}`) → `{}`\n", c.label, c.id, c.to);
      }
      out += "\n";
    } else if (n.ending) {
      out += "**Final del bloque.**\n\n";
    }
    out += "---\n\n";
  }
  return out;
}

}  // namespace ossivane::story
