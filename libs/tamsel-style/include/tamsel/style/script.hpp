// The script section of a style sheet: lexer, syntax tree and parser. Scripts are parsed and
// kept with their sheet; nothing runs them.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

namespace tamsel::style {

enum class TokenKind {
  Ident, Number, String, LParen, RParen, LBrace, RBrace, LBracket, RBracket, Comma, Colon,
  Semi, Dot, Plus, Minus, Star, Slash, Percent, Assign, EqEq, Ne, Lt, Le, Gt, Ge, AndAnd,
  OrOr, Bang, Eof,
};

std::string_view token_kind_name(TokenKind kind);

struct Token {
  TokenKind kind = TokenKind::Eof;
  std::string text;     // Ident and String
  float number = 0.0f;  // Number
  std::uint64_t line = 1;
};

// Ident("x"), String("a b"), Number(3.0), RParen, Eof.
std::string written_form(const Token& token);

enum class PrefixOp { Neg, Not };
enum class InfixOp { Add, Sub, Mul, Div, Mod, Lt, Le, Gt, Ge, Eq, Ne, And, Or };
enum class ExprKind { Null, Number, Str, Bool, Ident, Array, Object, Prefix, Infix, Call, Index };

// One expression node. Which fields count depends on `kind`:
//   Number: number; Str: text; Bool: boolean; Ident: text (the name);
//   Array: items; Object: entries; Prefix: prefix_op, left (the operand);
//   Infix: infix_op, left, right; Call: text (the name), items (the arguments);
//   Index: left (target), right (key), dotted.
// Long operator chains make deep trees, so destruction walks them with a work list.
struct Expr {
  ExprKind kind = ExprKind::Null;
  float number = 0.0f;
  bool boolean = false;
  bool dotted = false;
  PrefixOp prefix_op = PrefixOp::Neg;
  InfixOp infix_op = InfixOp::Add;
  std::string text;
  std::vector<Expr> items;
  std::vector<std::pair<std::string, Expr>> entries;
  std::unique_ptr<Expr> left;
  std::unique_ptr<Expr> right;

  Expr() = default;
  Expr(Expr&&) noexcept = default;
  Expr& operator=(Expr&&) noexcept = default;
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;
  ~Expr();
};

enum class StmtKind { Let, Assign, Expression, For, If, Return };

// One statement. Let and Assign: name, value. Expression: value. For: name (the loop
// variable), init, cond, step (always an Assign), body. If: cond, body (then), else_body.
// Return: value when has_value.
struct Stmt {
  StmtKind kind = StmtKind::Expression;
  std::string name;
  Expr value;
  bool has_value = true;
  Expr init;
  Expr cond;
  std::unique_ptr<Stmt> step;
  std::vector<Stmt> body;
  std::vector<Stmt> else_body;
};

struct ScriptFunction {
  std::vector<std::string> params;
  std::vector<Stmt> body;
};

struct ScriptHandler {
  std::string event;
  std::string function;
  bool operator==(const ScriptHandler&) const = default;
};

struct StyleScript {
  tsl::ordered_map<std::string, Expr> globals;
  tsl::ordered_map<std::string, ScriptFunction> functions;
  std::vector<ScriptHandler> handlers;

  bool empty() const { return globals.empty() && functions.empty() && handlers.empty(); }
};

struct ScriptError {
  enum class Kind { Parse, Runtime };
  Kind kind = Kind::Parse;
  std::uint64_t line = 0;  // Parse only
  std::string msg;

  // "zcss script parse at {line}: {msg}" or "zcss script runtime: {msg}".
  std::string message() const;
  // Parse { line: 3, msg: "..." } or Runtime("...").
  std::string debug() const;
};

// Blocks, else-if chains, parentheses, prefixes and literals nested deeper than this end the
// parse with an error instead of exhausting the stack.
inline constexpr int kMaxScriptDepth = 256;

[[nodiscard]] std::expected<std::vector<Token>, ScriptError> tokenize_script(std::string_view text);
[[nodiscard]] std::expected<StyleScript, ScriptError> parse_script(std::string_view text);

}  // namespace tamsel::style
