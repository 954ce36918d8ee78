// Small stories whose start node has the shape a capture cares about.
#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

#include "../story/story_fixture.hpp"

namespace ossivane::app::capture_stories {

namespace fixture = story::fixture;
using story::NodeSpec;
using story::StoryDocument;

inline StoryDocument with_nodes(std::vector<NodeSpec> nodes) {
  StoryDocument d = fixture::document();
  d.release = {};
  d.start = nodes.front().id;
  d.nodes = std::move(nodes);
  return d;
}

inline NodeSpec ending(std::string id) {
  NodeSpec n = fixture::node(std::move(id), "crypt", std::nullopt);
  n.ending = true;
  return n;
}

// The first enabled choices reach the ending after exactly `steps` continue steps.
inline StoryDocument chain(std::size_t steps) {
  std::vector<NodeSpec> nodes;
  for (std::size_t k = 0; k < steps; ++k) {
    NodeSpec n = fixture::node(fmt::format("n{}", k), "hall", std::nullopt);
    n.next = fmt::format("n{}", k + 1);
    nodes.push_back(std::move(n));
  }
  nodes.push_back(ending(fmt::format("n{}", steps)));
  return with_nodes(std::move(nodes));
}

// A start node of three enabled choices.
inline StoryDocument three_choices() {
  NodeSpec start = fixture::node("start", "hall", std::nullopt);
  start.choices = {fixture::choice("left", "Izquierda", "end"),
                   fixture::choice("middle", "Centro", "end"),
                   fixture::choice("right", "Derecha", "end")};
  return with_nodes({start, ending("end")});
}

// A start node that only goes on.
inline StoryDocument continue_only() {
  NodeSpec start = fixture::node("start", "hall", std::nullopt);
  start.next = "end";
  return with_nodes({start, ending("end")});
}

// A start node whose one choice is disabled, so no step ever leaves it.
inline StoryDocument shut_door() {
  NodeSpec start = fixture::node("start", "hall", std::nullopt);
  story::ChoiceSpec door = fixture::choice("door", "Puerta", "end");
  door.enabled_if = {fixture::cond("key", story::ConditionOp::Gte, 1)};
  door.disabled_reason = "Cerrada";
  start.choices = {door};
  return with_nodes({start, ending("end")});
}

// The story starts at its ending.
inline StoryDocument ends_at_once() { return with_nodes({ending("start")}); }

}  // namespace ossivane::app::capture_stories
