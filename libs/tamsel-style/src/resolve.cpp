/*
 * Works out which rules of a sheet apply to one element and what values their declarations take.
 * resolve_style matches each rule's stored selector plans against the query and orders the matches
 * by specificity, then by rule order. It then lays the declarations over one another and
 * substitutes var() references through a table of the custom properties that end up declared.
 * Declared names and values are borrowed from the sheet while resolving, and the result copies
 * them out.
 */
#include "tamsel/style/resolve.hpp"

#include <algorithm>

namespace tamsel::style {

// Gives the cascade read access to the plans a Rule built when it was made.
struct detail::RuleAccess {
  static const std::vector<SelectorPlan>& plans(const Rule& rule) { return rule.plans_; }
};

namespace {

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The last compound must match the element itself. The earlier compounds must match distinct
// ancestors in the same outermost-first order: each search starts after the ancestor the previous
// compound used. The greedy earliest choice is enough for this subsequence test.
bool plan_matches(const SelectorPlan& plan, const ElementQuery& q) {
  if (plan.kind == SelectorPlan::Kind::Root) return true;
  if (plan.kind == SelectorPlan::Kind::Invalid || plan.compounds.empty()) return false;
  const CompoundSelector& own = plan.compounds.back();
  if (!compound_matches(own, q.tag, q.id, q.classes, q.states)) return false;
  std::size_t next = 0;
  for (std::size_t k = 0; k + 1 < plan.compounds.size(); ++k) {
    const CompoundSelector& c = plan.compounds[k];
    while (next < q.ancestors.size()) {
      const AncestorQuery& a = q.ancestors[next++];
      if (compound_matches(c, a.tag, a.id, a.classes, a.states)) goto placed;
    }
    return false;
  placed:;
  }
  return true;
}

Value substitute(const Value& v, const CustomPropertyTable& table,
                 std::vector<std::string>& in_progress, std::uint8_t depth) {
  if (v.kind == ValueKind::Var) return resolve_var(v.text, nullptr, table, in_progress, depth);
  if (v.kind == ValueKind::VarFallback) {
    return resolve_var(v.text, v.fallback.get(), table, in_progress, depth);
  }
  return v;
}

constexpr std::uint8_t kMaxVarDepth = 8;

}  // namespace

bool compound_matches(const CompoundSelector& c, const std::optional<std::string>& tag,
                      const std::optional<std::string>& id,
                      const std::vector<std::string>& classes,
                      const std::vector<std::string>& states) {
  // A compound with a tag needs an element that has the same tag; a compound with no tag accepts
  // any tag.
  if (c.tag && (!tag || *tag != *c.tag)) return false;
  // Every id in the compound must equal the element's single id, so two different ids never match.
  // A compound with ids fails against an element that has no id.
  if (id) {
    for (const std::string& want : c.ids) {
      if (want != *id) return false;
    }
  } else if (!c.ids.empty()) {
    return false;
  }
  for (const std::string& want : c.classes) {
    if (!contains(classes, want)) return false;
  }
  for (const std::string& want : c.states) {
    if (!contains(states, want)) return false;
  }
  return true;
}

std::optional<Specificity> match_selector(std::string_view selector, const ElementQuery& query) {
  // The plan is rebuilt on every call, unlike resolve_style, which uses the plans stored in each
  // rule.
  const SelectorPlan plan = plan_selector(selector);
  if (!plan_matches(plan, query)) return std::nullopt;
  return plan.specificity;
}

Value resolve_var(std::string_view name, const Value* fallback, const CustomPropertyTable& table,
                  std::vector<std::string>& in_progress, std::uint8_t depth) {
  // Names are compared in their "--" form, so var(x) and var(--x) look up the same entry.
  std::string normalised = name.starts_with("--") ? std::string(name) : "--" + std::string(name);
  // A name already being resolved is treated as unknown, which breaks cycles. For example, with
  // --a: var(--b) and --b: var(--a), resolving --a returns Var("--a") rather than recursing.
  if (std::find(in_progress.begin(), in_progress.end(), normalised) == in_progress.end()) {
    const auto found = table.find(std::string_view(normalised));
    if (found != table.end()) {
      in_progress.push_back(normalised);
      // Past kMaxVarDepth the declared value is copied without further substitution, which ends
      // long chains.
      Value outcome = depth < kMaxVarDepth
                          ? substitute(*found->second, table, in_progress,
                                       static_cast<std::uint8_t>(depth + 1))
                          : *found->second;
      in_progress.pop_back();
      if (!outcome.is_reference()) return outcome;
    }
  }
  // With no fallback an unresolved reference is returned as Var with the normalised name.
  if (!fallback) return Value::var(std::move(normalised));
  if (depth < kMaxVarDepth) {
    return substitute(*fallback, table, in_progress, static_cast<std::uint8_t>(depth + 1));
  }
  return *fallback;
}

ComputedStyle resolve_style(const StyleSheet& sheet, const ElementQuery& query) {
  struct Match {
    Specificity specificity;
    std::size_t rule_index;
    bool root;
  };
  std::vector<Match> matches;
  for (std::size_t ri = 0; ri < sheet.rules.size(); ++ri) {
    for (const SelectorPlan& plan : detail::RuleAccess::plans(sheet.rules[ri])) {
      if (plan_matches(plan, query)) {
        matches.push_back({plan.specificity, ri, plan.kind == SelectorPlan::Kind::Root});
      }
    }
  }
  // The sort is ascending and later matches overwrite earlier ones, so higher specificity wins,
  // and among equals the later rule wins.
  std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (a.specificity != b.specificity) return a.specificity < b.specificity;
    return a.rule_index < b.rule_index;
  });

  tsl::ordered_map<std::string_view, const Value*> declared;
  for (const Match& m : matches) {
    const DeclarationMap& decls = sheet.rules[m.rule_index].declarations;
    for (auto it = decls.begin(); it != decls.end(); ++it) {
      const std::string_view name = it->first;
      // Root matches contribute only custom properties.
      if (m.root && !name.starts_with("--")) continue;
      // A name keeps its first position and takes the value of its last match.
      declared.insert_or_assign(name, &it->second);
    }
  }

  CustomPropertyTable table;
  for (const auto& [name, value] : declared) {
    if (name.starts_with("--")) table.insert({name, value});
  }

  ComputedStyle out;
  out.reserve(declared.size());
  std::vector<std::string> in_progress;
  // Custom properties themselves also appear in the output, substituted like any other value;
  // in_progress is back to empty after each call.
  for (const auto& [name, value] : declared) {
    out.insert({std::string(name), substitute(*value, table, in_progress, 0)});
  }
  return out;
}

}  // namespace tamsel::style
