// A small story that exercises the runtime, and a scratch folder for the player's files.
//
//   start --look--> hall --continue--> start
//         --secret (visible when key = 1)--> crypt --"Bajar"--> cliff (playable_until)
//         --door (enabled when key >= 1, with a reason)--> crypt
//         --vault--> vault (locked: entered as cliff)
//         --blind (enabled when dignity > 100, no reason)--> hall
//   cliff --back--> start;  vault and finale are endings.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/json_record.hpp"
#include "common/process.hpp"
#include "story/document_json.hpp"
#include "story/story.hpp"
#include "support/scratch.hpp"

namespace ossivane::story::fixture {

namespace fs = std::filesystem;

// Fields go in ConditionSpec's own order, variable first, so a call reads like the condition it
// builds: cond("key", ConditionOp::Gte, 1) is key >= 1.
inline ConditionSpec cond(std::string var, ConditionOp op, std::int64_t value) {
  return ConditionSpec{std::move(var), op, value};
}
// Unlike cond, the operation comes first, following EffectSpec's field order;
// effect(EffectOp::Set, "decree", 9) sets decree to 9.
inline EffectSpec effect(EffectOp op, std::string var, std::int64_t value) {
  return EffectSpec{op, std::move(var), value};
}
// Only id, label and target are filled; visibility, enabling, effects and disabled_reason keep
// their defaults until a caller sets them, as document() does for secret, door, vault and blind.
inline ChoiceSpec choice(std::string id, std::string label, std::string to) {
  ChoiceSpec c;
  c.id = std::move(id);
  c.label = std::move(label);
  c.to = std::move(to);
  return c;
}
// Every node gets speaker warden, the one character document() declares, text built from its id
// (node "crypt" says "Texto de crypt") and non-empty visual fields. Callers set only what a test
// is about. The asset passes through as given, and the fixture uses all three forms: a name, an
// empty string (crypt) and nullopt (finale).
inline NodeSpec node(std::string id, std::string room, std::optional<std::string> asset) {
  NodeSpec n;
  n.id = std::move(id);
  n.room = std::move(room);
  n.speaker = "warden";
  n.text = "Texto de " + n.id;
  n.visual.asset = std::move(asset);
  n.visual.description = "desc";
  n.visual.shot = "plano";
  return n;
}

inline StoryDocument document() {
  StoryDocument d;
  d.format = "tamsel-story";
  d.schema = 1;
  d.revision = 3;
  d.id = "vigil";
  d.title = "Vigilia";
  d.start = "start";
  d.continue_label = "Seguir";
  d.release.playable_until = "cliff";
  d.release.locked_tags = {"act2"};
  // key starts at 0, so secret (key == 1) is hidden and door (key >= 1) is disabled until
  // something changes key. dignity 5 keeps blind disabled, because 5 > 100 is false.
  d.variables = {{"fear", 0}, {"devotion", 0}, {"dignity", 5}, {"hunger", 0}, {"decree", 0}, {"key", 0}};
  d.rooms = {{"hall", "Gran salón", "bg_hall", "Un salón"}, {"crypt", "Cripta", "bg_crypt", "Fría"}};
  d.characters = {{"warden", "Guardiana", "guía", "alta"}};

  NodeSpec start = node("start", "hall", "cg_gate");
  // Two different variables, fear and hunger, let a test tell the on_first_enter effect from the
  // on_enter one by their counts.
  start.on_first_enter = {effect(EffectOp::Add, "fear", 1)};
  start.on_enter = {effect(EffectOp::Add, "hunger", 1)};
  ChoiceSpec look = choice("look", "Mirar", "hall");
  look.effects = {effect(EffectOp::Add, "devotion", 2)};
  ChoiceSpec secret = choice("secret", "Pasadizo", "crypt");
  secret.visible_if = {cond("key", ConditionOp::Eq, 1)};
  ChoiceSpec door = choice("door", "Puerta", "crypt");
  door.enabled_if = {cond("key", ConditionOp::Gte, 1)};
  door.disabled_reason = "Necesitas la llave";
  ChoiceSpec vault = choice("vault", "Bóveda", "vault");
  vault.effects = {effect(EffectOp::Set, "decree", 9)};
  ChoiceSpec blind = choice("blind", "A ciegas", "hall");
  blind.enabled_if = {cond("dignity", ConditionOp::Gt, 100)};
  start.choices = {look, secret, door, vault, blind};

  NodeSpec hall = node("hall", "hall", "cg_gate");  // the same picture as start
  hall.next = "start";
  NodeSpec crypt = node("crypt", "crypt", "");
  crypt.next = "cliff";
  crypt.next_label = "Bajar";
  crypt.show_hud = false;
  NodeSpec cliff = node("cliff", "crypt", "cg_cliff");
  cliff.choices = {choice("back", "Volver", "start")};
  // The local is named locked, but the node's id is vault; its act2 tag is the one listed in
  // release.locked_tags.
  NodeSpec locked = node("vault", "crypt", "cg_vault");
  locked.tags = {"act2"};
  locked.ending = true;
  // No choice or next in this document leads to finale.
  NodeSpec finale = node("finale", "crypt", std::nullopt);
  finale.ending = true;
  d.nodes = {start, hall, crypt, cliff, locked, finale};
  return d;
}

// Goes through JSON text instead of using d directly, so the parsed Story passes through the same
// reading and validation as a story file, labelled "fixture" in messages. A failure is recorded by
// EXPECT_TRUE with the error's one-line form.
inline Story parse(const StoryDocument& d) {
  auto story = parse_story(common::json::write_pretty(d), "fixture");
  EXPECT_TRUE(story) << story.error().one_line();
  return std::move(*story);
}
inline Story story() { return parse(document()); }


using testing::slurp;
using testing::spit;
using testing::TempDir;

// A scratch folder holding the story file (OSSIVANE_STORY) and the player's files
// (OSSIVANE_SAVES = <folder>/saves), with exactly these in the environment.
class PlayerFolder {
 public:
  // Arguments come in as given, and the environment starts empty before the two variables are set.
  // The saves folder is only named here, never created.
  explicit PlayerFolder(const StoryDocument& d = document(),
                        std::vector<std::string> args = {"ossivane"})
      : process_(std::move(args), {}) {
    spit(story_file(), common::json::write_pretty(d));
    process_.set("OSSIVANE_STORY", story_file().native());
    process_.set("OSSIVANE_SAVES", saves().native());
  }
  fs::path story_file() const { return dir_.path() / "story.json"; }
  fs::path saves() const { return dir_.path() / "saves"; }
  fs::path continue_file() const { return saves() / "continue.json"; }
  fs::path gallery_file() const { return saves() / "gallery.json"; }
  // Rewrites the same story.json that OSSIVANE_STORY already names, so the environment needs no
  // change.
  void write_story(const StoryDocument& d) const { spit(story_file(), common::json::write_pretty(d)); }
  common::process::FakeProcess& process() { return process_; }

 private:
  TempDir dir_;
  common::process::FakeProcess process_;
};

}  // namespace ossivane::story::fixture
