// Strict record mapping between JSON text and plain C++ records. A record is described once,
// by specialising RecordInfo (its name, fields in declared order, whether it skips keys it
// does not declare); enumerations by EnumInfo (their JSON names in declared order). Reading
// accepts the object form and the positional array form; writing gives the pretty form of the
// player's files. Every report, the defaults and the written layout come from here.
//
//   template <> struct RecordInfo<RoomSpec> {
//     static constexpr std::string_view name = "RoomSpec";
//     static constexpr auto fields = std::make_tuple(required("id", &RoomSpec::id), ...);
//   };
//
// A field that is not required takes the value the record's default constructor gives it.
#pragma once

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/error.hpp"
#include "common/json_reader.hpp"
#include "common/text.hpp"

namespace ossivane::common::json {

// One declared field: its JSON key, the member it maps to, and whether reading fails when the key
// is absent.
template <class C, class M>
struct Field {
  std::string_view key;
  M C::*member;
  bool required;
};

template <class C, class M>
constexpr Field<C, M> required(std::string_view key, M C::*member) {
  return {key, member, true};
}
template <class C, class M>
constexpr Field<C, M> defaulted(std::string_view key, M C::*member) {
  return {key, member, false};
}

template <class T>
struct RecordInfo;  // name, fields, optional skip_unknown
template <class T>
struct EnumInfo;  // names: the JSON names of values 0, 1, 2, ... in order

// A type is a record once RecordInfo<T> has a fields member, and an enum once EnumInfo<T> has
// names.
template <class T>
concept IsRecord = requires { RecordInfo<T>::fields; };
template <class T>
concept IsEnum = requires { EnumInfo<T>::names; };

template <class T>
struct IsVector : std::false_type {};
template <class X>
struct IsVector<std::vector<X>> : std::true_type {};
template <class T>
struct IsOrderedMap : std::false_type {};
template <class V>
struct IsOrderedMap<OrderedMap<V>> : std::true_type {};

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
template <std::size_t N>
std::string name_list(const std::array<std::string_view, N>& names) {
  if constexpr (N == 1) {
    return fmt::format("`{}`", names[0]);
  } else if constexpr (N == 2) {
    return fmt::format("`{}` or `{}`", names[0], names[1]);
  } else {
    std::string out = "one of ";
    for (std::size_t i = 0; i < N; ++i) out += fmt::format("{}`{}`", i ? ", " : "", names[i]);
    return out;
  }
}

namespace detail {

template <class T>
constexpr std::size_t field_count() {
  return std::tuple_size_v<std::remove_cvref_t<decltype(RecordInfo<T>::fields)>>;
}

template <class T>
constexpr std::array<std::string_view, field_count<T>()> field_names() {
  // Collects each field's key into an array in declared order, used for key lookup and in reports.
  return std::apply([](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.key...}; },
                    RecordInfo<T>::fields);
}

template <class T>
constexpr bool skips_unknown() {
  // skip_unknown is optional in RecordInfo; without it, an unknown key is a fault.
  if constexpr (requires { RecordInfo<T>::skip_unknown; }) {
    return RecordInfo<T>::skip_unknown;
  } else {
    return false;
  }
}

// Calls f(field) for the k-th field.
template <class T, class F>
bool with_field(std::size_t k, F&& f) {
  bool ok = true;
  // Expands one comparison per field index, and only the field whose index equals k runs f; this
  // is how a runtime index reaches a compile-time tuple element. A k at or past the count runs
  // nothing and returns true.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((k == I ? (ok = f(std::get<I>(RecordInfo<T>::fields)), 0) : 0), ...);
  }(std::make_index_sequence<field_count<T>()>{});
  return ok;
}

template <class T>
std::string expected_text() {
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>) {
    return "a string";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "a boolean";
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    return "u32";
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return "i64";
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    return "u64";
  } else if constexpr (IsVector<T>::value || std::is_same_v<T, OrderedSet>) {
    return "a sequence";
  } else if constexpr (IsOrderedMap<T>::value) {
    return "a map";
  } else {
    static_assert(IsRecord<T>);
    return fmt::format("struct {}", RecordInfo<T>::name);
  }
}

// The value here is of the wrong kind for a place that expects `expected`.
inline bool invalid_type(Reader& r, const std::string& expected, ReadError& err) {
  // This is noted before describe_value, because a container is not consumed and the report then
  // points at its bracket, while a scalar is read whole and the report points at its last byte.
  const bool container = r.peek() == '[' || r.peek() == '{';
  std::string found;
  if (!r.describe_value(found, err)) return false;
  const std::string report = fmt::format("invalid type: {}, expected {}", found, expected);
  err = container ? r.error_here(report) : r.error_before(report);
  return false;
}

template <class T>
bool read_value(Reader& r, T& out, ReadError& err);

template <class Int>
bool read_integer(Reader& r, Int& out, ReadError& err) {
  const int c = r.peek();
  // Anything that does not start like a number is a type fault, described through describe_value.
  if (c != '-' && !(c >= '0' && c <= '9')) return invalid_type(r, expected_text<Int>(), err);
  Number n;
  if (!r.read_number(n, err)) return false;
  const auto out_of_range = [&] {
    err = r.error_before(fmt::format("invalid value: {}, expected {}", describe_number(n),
                                     expected_text<Int>()));
    return false;
  };
  switch (n.kind) {
    // Any float, 5.0 included, is a type fault for an integer field.
    case Number::Kind::Float:
      err = r.error_before(fmt::format("invalid type: {}, expected {}", describe_number(n),
                                       expected_text<Int>()));
      return false;
    case Number::Kind::Unsigned:
      // For u32, 4294967296 is larger than the maximum and is reported as an invalid value.
      if (n.u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return out_of_range();
      out = static_cast<Int>(n.u);
      return true;
    case Number::Kind::Negative:
      // A negative number never fits an unsigned target. For i64, read_number yields Negative
      // values only down to INT64_MIN.
      if constexpr (std::is_unsigned_v<Int>) {
        return out_of_range();
      } else {
        out = static_cast<Int>(n.i);
        return true;
      }
  }
  return false;
}

template <class E>
bool read_enum(Reader& r, E& out, ReadError& err) {
  // Values map by position: the i-th name becomes static_cast<E>(i).
  constexpr auto& names = EnumInfo<E>::names;
  const auto lookup = [&](const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) {
        out = static_cast<E>(i);
        return true;
      }
    }
    err = r.error_before(fmt::format("unknown variant `{}`, expected {}", name, name_list(names)));
    return false;
  };
  std::string name;
  // A bare string is the plain form. An object with one key whose value is null is also accepted.
  if (r.peek() == '"') return r.read_string(name, err) && lookup(name);
  if (r.peek() != '{') {
    err = r.at_end() ? r.error_here("EOF while parsing a value") : r.error_here("expected value");
    return false;
  }
  if (!r.enter(err)) return false;
  r.advance();
  r.skip_whitespace();
  if (r.peek() == Reader::kEof) {
    err = r.error_here("EOF while parsing an object");
    return false;
  }
  // An empty object {} is reported as "expected value".
  if (r.peek() != '"') {
    err = r.peek() == '}' ? r.error_here("expected value") : r.error_here("key must be a string");
    return false;
  }
  if (!r.read_string(name, err) || !lookup(name) || !r.read_colon(err)) return false;
  r.skip_whitespace();
  if (r.peek() == 'n') {
    if (!r.read_literal("null", err)) return false;
  } else {
    // Only null is allowed as the variant's value; anything else is a type fault against "unit".
    return invalid_type(r, "unit", err);
  }
  r.skip_whitespace();
  // Any second key makes the object fail.
  if (r.peek() != '}') {
    err = r.at_end() ? r.error_here("EOF while parsing an object") : r.error_here("expected value");
    return false;
  }
  r.advance();
  r.leave();
  return true;
}

template <class T>
bool read_record_object(Reader& r, T& out, ReadError& err) {
  constexpr std::size_t n = field_count<T>();
  static constexpr auto names = field_names<T>();
  r.advance();
  // given records which fields have been seen, so that duplicates are refused and missing required
  // fields are found.
  std::array<bool, n> given{};
  bool first = true, more = true;
  std::string key;
  for (;;) {
    if (!r.has_next_key(first, more, err)) return false;
    if (!more) break;
    if (!r.read_string(key, err)) return false;
    std::size_t k = 0;
    while (k < n && names[k] != key) ++k;
    if (k == n) {
      // With skip_unknown, an undeclared key's value is parsed and discarded, so it must still be
      // valid JSON.
      if constexpr (skips_unknown<T>()) {
        if (!r.read_colon(err) || !r.skip_value(err)) return false;
        continue;
      } else {
        err = r.error_before(fmt::format("unknown field `{}`, expected {}", key, name_list(names)));
        return false;
      }
    }
    // A repeated key is a fault even when its first value was valid.
    if (given[k]) {
      err = r.error_before(fmt::format("duplicate field `{}`", key));
      return false;
    }
    given[k] = true;
    if (!r.read_colon(err)) return false;
    if (!with_field<T>(k, [&](const auto& f) { return read_value(r, out.*(f.member), err); })) {
      return false;
    }
  }
  // Missing required fields are checked only once the object ends, so an earlier syntax fault is
  // reported first. The report points at the '}'.
  for (std::size_t k = 0; k < n; ++k) {
    bool missing = false;
    with_field<T>(k, [&](const auto& f) {
      missing = f.required && !given[k];
      return true;
    });
    if (missing) {
      err = r.error_here(fmt::format("missing field `{}`", names[k]));
      return false;
    }
  }
  // Consumes the '}' that has_next_key stopped at and undoes the caller's enter.
  r.advance();
  r.leave();
  return true;
}

template <class T>
bool read_record_array(Reader& r, T& out, ReadError& err) {
  constexpr std::size_t n = field_count<T>();
  r.advance();
  bool first = true, more = true;
  for (std::size_t k = 0; k < n; ++k) {
    // Elements fill fields in declared order. Once the array ends, more stays false and no further
    // element is looked for.
    if (more && !r.has_next_element(first, more, err)) return false;
    const bool ok = with_field<T>(k, [&](const auto& f) {
      if (more) return read_value(r, out.*(f.member), err);
      // With fields (id required, name defaulted), ["a"] fills id and leaves name at its default,
      // while [] fails with "invalid length 0".
      if (f.required) {
        err = r.error_here(fmt::format("invalid length {}, expected struct {} with {} elements", k,
                                       RecordInfo<T>::name, n));
        return false;
      }
      return true;
    });
    if (!ok) return false;
  }
  // When every field was filled, the array must close here, and an extra element is a fault from
  // end_sequence. Otherwise the ']' has already been seen and is only consumed.
  if (more) {
    if (!r.end_sequence(err)) return false;
  } else {
    r.advance();
  }
  r.leave();
  return true;
}

template <class T>
bool read_value(Reader& r, T& out, ReadError& err) {
  r.skip_whitespace();
  if constexpr (std::is_same_v<T, std::string>) {
    if (r.peek() != '"') return invalid_type(r, expected_text<T>(), err);
    return r.read_string(out, err);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    // null clears the optional; any other value must be a string.
    if (r.peek() == 'n') {
      if (!r.read_literal("null", err)) return false;
      out.reset();
      return true;
    }
    std::string s;
    if (!read_value(r, s, err)) return false;
    out = std::move(s);
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (r.peek() == 't' || r.peek() == 'f') {
      const bool value = r.peek() == 't';
      if (!r.read_literal(value ? "true" : "false", err)) return false;
      out = value;
      return true;
    }
    return invalid_type(r, expected_text<T>(), err);
  } else if constexpr (std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int64_t> ||
                       std::is_same_v<T, std::uint64_t>) {
    return read_integer(r, out, err);
  } else if constexpr (IsEnum<T>) {
    return read_enum(r, out, err);
  } else if constexpr (IsVector<T>::value || std::is_same_v<T, OrderedSet>) {
    if (r.peek() != '[') return invalid_type(r, expected_text<T>(), err);
    if (!r.enter(err)) return false;
    r.advance();
    // Clears the container first, so reading replaces what the default gave instead of adding to
    // it.
    out.clear();
    bool first = true, more = true;
    for (;;) {
      if (!r.has_next_element(first, more, err)) return false;
      if (!more) break;
      if constexpr (IsVector<T>::value) {
        if (!read_value(r, out.emplace_back(), err)) return false;
      } else {
        std::string s;
        if (!read_value(r, s, err)) return false;
        out.insert(std::move(s));
      }
    }
    r.advance();
    r.leave();
    return true;
  } else if constexpr (IsOrderedMap<T>::value) {
    if (r.peek() != '{') return invalid_type(r, expected_text<T>(), err);
    if (!r.enter(err)) return false;
    r.advance();
    out.clear();
    bool first = true, more = true;
    std::string key;
    for (;;) {
      if (!r.has_next_key(first, more, err)) return false;
      if (!more) break;
      if (!r.read_string(key, err) || !r.read_colon(err)) return false;
      // Each value is read into a fresh default-constructed element before it goes into the map.
      typename T::mapped_type value{};
      if (!read_value(r, value, err)) return false;
      out.insert_or_assign(key, std::move(value));  // a repeated key keeps the later value
    }
    r.advance();
    r.leave();
    return true;
  } else {
    static_assert(IsRecord<T>, "no JSON mapping for this type");
    // Records take both the object and the positional array form. enter counts the depth before
    // either reader runs, and each reader leaves at its end.
    if (r.peek() == '{') return r.enter(err) && read_record_object(r, out, err);
    if (r.peek() == '[') return r.enter(err) && read_record_array(r, out, err);
    return invalid_type(r, expected_text<T>(), err);
  }
}

void write_string(std::string& out, std::string_view s);

template <class T>
void write_value(std::string& out, const T& v, int level) {
  // Two spaces of indent per level.
  const auto indent = [&](int l) { out.append(static_cast<std::size_t>(l) * 2, ' '); };
  if constexpr (std::is_same_v<T, std::string>) {
    write_string(out, v);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (v) write_string(out, *v);
    else out += "null";
  } else if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    out += fmt::format("{}", v);
  } else if constexpr (IsEnum<T>) {
    // An enum is written as the name at its underlying index, matching read_enum's positional
    // lookup.
    write_string(out, EnumInfo<T>::names[static_cast<std::size_t>(v)]);
  } else if constexpr (IsVector<T>::value || std::is_same_v<T, OrderedSet>) {
    if (v.empty()) {
      out += "[]";
      return;
    }
    out += "[\n";
    std::size_t i = 0;
    for (const auto& e : v) {
      indent(level + 1);
      write_value(out, e, level + 1);
      // A comma follows every element but the last, so [1,2] at level 0 becomes "[\n  1,\n  2\n]".
      out += ++i < v.size() ? ",\n" : "\n";
    }
    indent(level);
    out += ']';
  } else if constexpr (IsOrderedMap<T>::value) {
    if (v.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    std::size_t i = 0;
    for (const auto& [k, e] : v) {
      indent(level + 1);
      write_string(out, k);
      out += ": ";
      write_value(out, e, level + 1);
      out += ++i < v.size() ? ",\n" : "\n";
    }
    indent(level);
    out += '}';
  } else {
    static_assert(IsRecord<T>, "no JSON mapping for this type");
    constexpr std::size_t n = field_count<T>();
    // A record with no fields is written as {}.
    if constexpr (n == 0) {
      out += "{}";
    } else {
      out += "{\n";
      std::size_t i = 0;
      // A fold over the fields tuple writes each field on its own line, in declared order.
      std::apply(
          [&](const auto&... f) {
            ((indent(level + 1), write_string(out, f.key), out += ": ",
              write_value(out, v.*(f.member), level + 1), out += ++i < n ? ",\n" : "\n"),
             ...);
          },
          RecordInfo<T>::fields);
      indent(level);
      out += '}';
    }
  }
}

}  // namespace detail

// Reads a whole document: blanks around one value of T, nothing else.
template <class T>
[[nodiscard]] std::expected<T, ReadError> read_document(std::string_view text) {
  Reader r(text);
  // T is value-initialised first, so defaulted fields absent from the text keep that value.
  T out{};
  ReadError err;
  if (!detail::read_value(r, out, err)) return std::unexpected(std::move(err));
  r.skip_whitespace();
  // Anything but whitespace after the value is a fault, as in "{} x".
  if (!r.at_end()) return std::unexpected(r.error_here("trailing characters"));
  return out;
}

// read_document as a Result: the reader's report ("... at line L column C") as the cause of
// the caller's outer message.
template <class T>
[[nodiscard]] Result<T> read_record(std::string_view text, std::string outer) {
  auto document = read_document<T>(text);
  // The reader's text, with its line and column, becomes the innermost cause under `outer`.
  if (!document) return std::unexpected(Error(document.error().text()).context(std::move(outer)));
  return std::move(*document);
}

// The pretty form of the player's files: two-space indent, keys in declared order, no
// trailing line break.
template <class T>
std::string write_pretty(const T& value) {
  std::string out;
  // Starts at level 0, so the outermost value has no indent.
  detail::write_value(out, value, 0);
  return out;
}

}  // namespace ossivane::common::json
