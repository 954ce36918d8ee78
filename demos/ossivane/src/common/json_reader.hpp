// A strict streaming JSON reader over UTF-8 text in memory. It reads one token at a time so
// that the record mapping on top of it can report the first fault in text order, with the
// line and column where reading stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ossivane::common::json {

struct ContainerRules;

// A failed reading: the report and where it stopped. Its text is
// "{report} at line {line} column {column}".
struct ReadError {
  std::string report;
  std::size_t line = 0;
  std::size_t column = 0;
  std::string text() const;
  friend bool operator==(const ReadError&, const ReadError&) = default;
};

// A number token as written.
struct Number {
  enum class Kind { Unsigned, Negative, Float } kind = Kind::Unsigned;
  std::uint64_t u = 0;  // Unsigned
  std::int64_t i = 0;   // Negative
  double f = 0;         // Float (also integers beyond 64 bits)
};

class Reader {
 public:
  static constexpr int kEof = -1;
  // Arrays and objects may nest this deep (the document's own value is level 1).
  static constexpr int kMaxDepth = 127;

  explicit Reader(std::string_view text) : text_(text) {}

  // Blank, tab, line feed and carriage return only.
  void skip_whitespace();
  // The next byte, or kEof.
  int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : kEof; }
  void advance() { ++pos_; }
  std::size_t position() const { return pos_; }
  bool at_end() const { return pos_ >= text_.size(); }

  // Faults. `error_here` points at the next byte (the end of the text at EOF),
  // `error_before` at the last byte read.
  ReadError error_here(std::string report) const;
  ReadError error_before(std::string report) const;

  // Token readers: each expects its token at the current byte. They return false and set
  // `err` on a fault.
  bool read_string(std::string& out, ReadError& err);
  bool read_number(Number& out, ReadError& err);
  // true, false or null, whichever starts here.
  bool read_literal(std::string_view word, ReadError& err);

  // Opening a nested array or object: false with "recursion limit exceeded" past kMaxDepth.
  bool enter(ReadError& err);
  void leave() { --depth_; }

  // Reads and throws away one whole value.
  bool skip_value(ReadError& err);

  // What a value of the wrong kind is, for "invalid type" reports: reads a scalar whole
  // ("null", "boolean `true`", "integer `5`", "floating point `3.0`", "string \"x\"") or
  // peeks at an array ("sequence") or object ("map"). False with the syntax fault, or
  // "expected value" / "EOF while parsing a value" when no value starts here.
  bool describe_value(std::string& found, ReadError& err);

  // Sequence and map stepping with the reader's comma rules. `first` starts true.
  // has_next_element: false at ']' (not consumed).
  bool has_next_element(bool& first, bool& more, ReadError& err);
  // After the last wanted element: ']' closes, anything else is a fault.
  bool end_sequence(ReadError& err);
  // has_next_key: false at '}' (not consumed); true with the next byte a '"'.
  bool has_next_key(bool& first, bool& more, ReadError& err);
  bool read_colon(ReadError& err);
  bool end_object(ReadError& err);

 private:
  ReadError error_at(std::size_t index, std::string report) const;
  bool step_container(const ContainerRules& c, bool& first, bool& more, ReadError& err);
  bool close_container(const ContainerRules& c, ReadError& err);
  bool read_hex4(std::uint32_t& out, ReadError& err);

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

// The "found" text of a number, as in "integer `5`" or "floating point `3.0`".
std::string describe_number(const Number& n);

}  // namespace ossivane::common::json
