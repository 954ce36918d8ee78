/*
 * Checks a parsed story document before play and returns warnings about things that are allowed
 * but suspicious. The checks run in a fixed order and stop at the first failure, and each error
 * names its field. The id sets collected early are then used to verify every reference from nodes,
 * choices and the release. A breadth-first walk from the start over next and choice targets
 * reports nodes it cannot reach, as the only warning.
 */
#include "story/validation.hpp"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "common/text.hpp"

namespace ossivane::story {

using common::fail;
using common::failf;
using common::Status;

// Each byte is tested against ASCII ranges, so any non-ASCII byte fails. For example, "hall-2"
// passes, "hall 2" fails on the space, and an empty id fails.
Status check_identifier(std::string_view label, std::string_view id) {
  const bool ok = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-';
  });
  if (!ok) return failf("{} debe usar solo a-z, A-Z, 0-9, _ o -: {}", label, common::quoted_form(id));
  return {};
}

// Text made only of white space counts as empty. Text containing any one of the four listed
// markers is refused.
Status check_text(std::string_view label, std::string_view text) {
  if (common::trim_white_space(text).empty()) return failf("{} no puede estar vacío", label);
  for (std::string_view marker : {"\u00C3", "\u00C2", "\u00E2", "\uFFFD"}) {
    if (text.find(marker) != std::string_view::npos) {
      return failf("{} contiene texto UTF-8 dañado ({})", label, common::quoted_form(marker));
    }
  }
  return {};
}

namespace {

// The first spec naming a variable the story does not declare stops the check.
template <class Spec>
Status check_vars(std::string_view label, const std::vector<Spec>& list,
                  const common::OrderedMap<std::int64_t>& variables) {
  for (const Spec& s : list) {
    if (!variables.contains(s.var)) return failf("{} usa variable no declarada: {}", label, s.var);
  }
  return {};
}

// Each id's form is checked before it is inserted. The first repeated id is reported.
template <class Record>
common::Result<IdSet> collect_ids(std::string_view word, const std::vector<Record>& list) {
  IdSet ids;
  for (const Record& r : list) {
    TRY(check_identifier(word, r.id));
    if (!ids.insert(r.id).second) return failf("{} id duplicado: {}", word, r.id);
  }
  return ids;
}

}  // namespace

Status check_declared_variables(std::string_view label, const std::vector<ConditionSpec>& list,
                                const common::OrderedMap<std::int64_t>& variables) {
  return check_vars(label, list, variables);
}

Status check_declared_variables(std::string_view label, const std::vector<EffectSpec>& list,
                                const common::OrderedMap<std::int64_t>& variables) {
  return check_vars(label, list, variables);
}

// Each tag is searched for in the locked list, and the first match gives true. An empty tag list
// is never locked.
bool any_tag_locked(const std::vector<std::string>& tags,
                    const std::vector<std::string>& locked_tags) {
  for (const std::string& t : tags) {
    if (std::find(locked_tags.begin(), locked_tags.end(), t) != locked_tags.end()) return true;
  }
  return false;
}

// A linear scan that returns null when no node matches. The callers here pass only ids already
// confirmed in the node id set.
const NodeSpec* find_node_spec(const std::vector<NodeSpec>& nodes, std::string_view id) {
  for (const NodeSpec& n : nodes) {
    if (n.id == id) return &n;
  }
  return nullptr;
}

// The queue holds views into the document's strings, and only targets in node_ids are ever queued.
// The start is marked reached even when no node carries that id. For example, start leading to a,
// with a choosing b and a, reaches start, a and b.
IdSet reachable_nodes(const StoryDocument& document, const IdSet& node_ids) {
  std::unordered_map<std::string_view, const NodeSpec*> by_id;
  for (const NodeSpec& n : document.nodes) by_id.emplace(n.id, &n);
  IdSet reached;
  std::deque<std::string_view> queue{document.start};
  while (!queue.empty()) {
    const std::string_view id = queue.front();
    queue.pop_front();
    // The check happens at dequeue, so a node may sit in the queue twice but is expanded only
    // once, and cycles end.
    if (reached.contains(std::string(id))) continue;
    reached.emplace(id);
    auto it = by_id.find(id);
    if (it == by_id.end()) continue;
    const NodeSpec& node = *it->second;
    if (node.next && node_ids.contains(*node.next)) queue.push_back(*node.next);
    for (const ChoiceSpec& c : node.choices) {
      if (node_ids.contains(c.to)) queue.push_back(c.to);
    }
  }
  return reached;
}

common::Result<std::vector<std::string>> validate_story_document(const StoryDocument& d) {
  if (d.format != "tamsel-story") {
    return failf("format debe ser {}", common::quoted_form("tamsel-story"));
  }
  // Only schema 1 is accepted.
  if (d.schema != 1) return failf("schema {} no compatible; este runtime acepta {}", d.schema, 1);
  TRY(check_identifier("story.id", d.id));
  TRY(check_text("story.title", d.title));
  TRY(check_text("story.start", d.start));
  TRY(check_text("story.continue_label", d.continue_label));
  if (d.rooms.empty()) return fail("rooms no puede estar vacío");
  if (d.characters.empty()) return fail("characters no puede estar vacío");
  if (d.nodes.empty()) return fail("nodes no puede estar vacío");

  const IdSet rooms = TRY(collect_ids("room", d.rooms));
  const IdSet characters = TRY(collect_ids("character", d.characters));
  const IdSet nodes = TRY(collect_ids("node", d.nodes));

  // check_text above only required start to be non-blank; here it must name a node.
  if (!nodes.contains(d.start)) return failf("start apunta a nodo inexistente: {}", d.start);

  const std::vector<std::string>& locked = d.release.locked_tags;
  // playable_until must exist and carry no locked tag, so the runtime's redirect always lands on a
  // node it can enter.
  if (const auto& until = d.release.playable_until) {
    if (!nodes.contains(*until)) {
      return failf("release.playable_until apunta a nodo inexistente: {}", *until);
    }
    if (any_tag_locked(find_node_spec(d.nodes, *until)->tags, locked)) {
      return failf("release.playable_until no puede estar bloqueado: {}", *until);
    }
  }
  // Each locked tag must be non-blank.
  for (const std::string& tag : locked) TRY(check_text("release.locked_tags", tag));
  // The start node itself may not carry a locked tag.
  if (any_tag_locked(find_node_spec(d.nodes, d.start)->tags, locked)) {
    return fail("start no puede pertenecer a un bloque cerrado de release");
  }

  for (const RoomSpec& r : d.rooms) {
    TRY(check_text(fmt::format("room {}.name", r.id), r.name));
    TRY(check_text(fmt::format("room {}.background", r.id), r.background));
    TRY(check_text(fmt::format("room {}.description", r.id), r.description));
  }
  for (const CharacterSpec& c : d.characters) {
    TRY(check_text(fmt::format("character {}.name", c.id), c.name));
    TRY(check_text(fmt::format("character {}.role", c.id), c.role));
    TRY(check_text(fmt::format("character {}.visual_description", c.id), c.visual_description));
  }

  for (const NodeSpec& n : d.nodes) {
    const std::string& id = n.id;
    TRY(check_text(fmt::format("node {}.text", id), n.text));
    if (!rooms.contains(n.room)) return failf("node {} usa cuarto inexistente: {}", id, n.room);
    if (!characters.contains(n.speaker)) {
      return failf("node {} usa personaje inexistente: {}", id, n.speaker);
    }
    TRY(check_text(fmt::format("node {}.visual.description", id), n.visual.description));
    TRY(check_text(fmt::format("node {}.visual.shot", id), n.visual.shot));
    for (const std::string& c : n.visual.characters) {
      if (!characters.contains(c)) return failf("node {}.visual usa personaje inexistente: {}", id, c);
    }
    // A node may have up to 8 choices; 9 fails.
    if (n.choices.size() > 8) {
      return failf("node {} tiene {} elecciones; máximo {}", id, n.choices.size(), 8);
    }
    // The possible cases: next together with choices or ending fails, ending with choices fails, a
    // non-ending with neither fails, and an ending with nothing passes.
    if (n.next) {
      if (!n.choices.empty()) return failf("node {} no puede tener next y choices a la vez", id);
      if (n.ending) return failf("node final {} no puede tener transiciones", id);
      if (!nodes.contains(*n.next)) return failf("node {}.next apunta a {} inexistente", id, *n.next);
    } else if (n.ending && !n.choices.empty()) {
      return failf("node final {} no puede tener transiciones", id);
    } else if (!n.ending && n.choices.empty()) {
      return failf("node {} queda sin next, choices ni ending", id);
    }
    TRY(check_declared_variables(fmt::format("node {}.on_enter", id), n.on_enter, d.variables));
    TRY(check_declared_variables(fmt::format("node {}.on_first_enter", id), n.on_first_enter,
                                 d.variables));
    // Choice ids need only be unique within their node; the same id may appear in other nodes.
    IdSet seen;
    for (const ChoiceSpec& c : n.choices) {
      TRY(check_identifier(fmt::format("node {} choice.id", id), c.id));
      if (!seen.insert(c.id).second) return failf("node {} repite choice id {}", id, c.id);
      TRY(check_text(fmt::format("node {} choice {}.label", id, c.id), c.label));
      if (!nodes.contains(c.to)) {
        return failf("node {} choice {} apunta a {} inexistente", id, c.id, c.to);
      }
      TRY(check_declared_variables(fmt::format("node {} choice {}.visible_if", id, c.id),
                                   c.visible_if, d.variables));
      TRY(check_declared_variables(fmt::format("node {} choice {}.enabled_if", id, c.id),
                                   c.enabled_if, d.variables));
      TRY(check_declared_variables(fmt::format("node {} choice {}.effects", id, c.id), c.effects,
                                   d.variables));
    }
  }

  // Unreached ids are sorted and joined into a single warning. When every node is reached, the
  // list is empty.
  std::vector<std::string> warnings;
  const IdSet reached = reachable_nodes(d, nodes);
  std::vector<std::string> unreached;
  for (const NodeSpec& n : d.nodes) {
    if (!reached.contains(n.id)) unreached.push_back(n.id);
  }
  if (!unreached.empty()) {
    std::sort(unreached.begin(), unreached.end());
    warnings.push_back(fmt::format("nodos no alcanzables desde {}: {}", d.start,
                                   fmt::join(unreached, ", ")));
  }
  return warnings;
}

}  // namespace ossivane::story
