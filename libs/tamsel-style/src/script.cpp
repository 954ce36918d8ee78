/*
 * Turns the text of a style script into a StyleScript in two passes. tokenize_script scans the
 * source into a Token vector that always ends with an Eof token, and ScriptParser walks that
 * vector by recursive descent to fill globals, functions and event handlers. Every failure comes
 * back as a Parse-kind ScriptError carrying a line number, counted from 1 at the start of the
 * given text. Nesting of blocks, if chains, expressions and prefix operators is bounded by
 * kMaxScriptDepth through a depth counter. Expr trees are torn down by a loop rather than by
 * recursion, so deep trees do not exhaust the stack.
 */
#include "tamsel/style/script.hpp"

#include "tamsel/style/value.hpp"
#include "text.hpp"
#include "try.hpp"

namespace tamsel::style {

std::string_view token_kind_name(TokenKind kind) {
  // The order of names must match the TokenKind enumerators one for one, since the kind's integer
  // value is used as the index.
  static constexpr std::string_view names[] = {
      "Ident", "Number", "String", "LParen", "RParen", "LBrace", "RBrace", "LBracket",
      "RBracket", "Comma", "Colon", "Semi", "Dot", "Plus", "Minus", "Star", "Slash", "Percent",
      "Assign", "EqEq", "Ne", "Lt", "Le", "Gt", "Ge", "AndAnd", "OrOr", "Bang", "Eof",
  };
  return names[static_cast<int>(kind)];
}

// Renders a token for error messages as the kind name, plus the quoted text in parentheses for
// Ident and String, or the formatted number for Number; all other kinds show only their name.
std::string written_form(const Token& token) {
  std::string out(token_kind_name(token.kind));
  switch (token.kind) {
    case TokenKind::Ident:
    case TokenKind::String:
      out += "(" + detail::quoted_form(token.text) + ")";
      break;
    case TokenKind::Number:
      out += "(" + format_float(token.number) + ")";
      break;
    default:
      break;
  }
  return out;
}

// Runtime errors carry no line; parse errors put the line they were raised at before the message.
std::string ScriptError::message() const {
  if (kind == Kind::Runtime) return "zcss script runtime: " + msg;
  return "zcss script parse at " + std::to_string(line) + ": " + msg;
}

// The debug form mirrors the two kinds, with the message passed through quoted_form.
std::string ScriptError::debug() const {
  if (kind == Kind::Runtime) return "Runtime(" + detail::quoted_form(msg) + ")";
  return "Parse { line: " + std::to_string(line) + ", msg: " + detail::quoted_form(msg) + " }";
}

namespace {

// Moves the children of e into the work list, leaving e without children.
void detach_children(Expr& e, std::vector<Expr>& pending) {
  if (e.left) {
    pending.push_back(std::move(*e.left));
    e.left.reset();
  }
  if (e.right) {
    pending.push_back(std::move(*e.right));
    e.right.reset();
  }
  // Entries hand over only their values; the keys are discarded with the cleared vector.
  for (Expr& item : e.items) pending.push_back(std::move(item));
  e.items.clear();
  for (auto& entry : e.entries) pending.push_back(std::move(entry.second));
  e.entries.clear();
}

bool has_children(const Expr& e) {
  return e.left || e.right || !e.items.empty() || !e.entries.empty();
}

}  // namespace

// Destroys the tree iteratively: each node pulled off the work list first hands its own children
// to the list, so when it goes out of scope it has none and its destructor returns at the first
// check. Stack use stays flat however deep the tree is.
Expr::~Expr() {
  // Leaf nodes skip the work list entirely, which also stops the nodes destroyed inside the loop
  // from starting work lists of their own.
  if (!has_children(*this)) return;
  std::vector<Expr> pending;
  detach_children(*this, pending);
  while (!pending.empty()) {
    Expr e = std::move(pending.back());
    pending.pop_back();
    detach_children(e, pending);
  }
}

// ---- lexer ----

namespace {

template <class T>
using Parsed = std::expected<T, ScriptError>;
using Done = std::expected<void, ScriptError>;

// Every error from the lexer and parser is Parse-kind; the line is the one passed in.
[[nodiscard]] std::unexpected<ScriptError> fail(std::uint64_t line, std::string msg) {
  return std::unexpected(ScriptError{ScriptError::Kind::Parse, line, std::move(msg)});
}

// '$' may begin an identifier but is not accepted after the first character, so "$a$" lexes as the
// identifier "$a" followed by the identifier "$".
bool ident_start(char c) { return detail::is_ascii_letter(c) || c == '_' || c == '$'; }
bool ident_part(char c) { return detail::is_ascii_letter(c) || detail::is_ascii_digit(c) || c == '_'; }

}  // namespace

// Scans the source left to right while tracking the current line, and each token records the line
// where it starts. Scanning stops at the first unterminated string, malformed number or unexpected
// character.
std::expected<std::vector<Token>, ScriptError> tokenize_script(std::string_view s) {
  std::vector<Token> out;
  std::uint64_t line = 1;
  std::size_t i = 0;
  const std::size_t n = s.size();
  // Builds a token that has only a kind and a line; it is used for punctuation and for the final
  // Eof.
  const auto push = [&](TokenKind kind, std::uint64_t at) {
    Token t;
    t.kind = kind;
    t.line = at;
    out.push_back(std::move(t));
  };
  while (true) {
    // Blanks and comments.
    while (i < n) {
      const char c = s[i];
      if (c == '\t' || c == '\f' || c == '\r' || c == ' ') {
        ++i;
      } else if (c == '\n') {
        ++i, ++line;
      } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
        // Leaves i on the line feed, so the next iteration counts the line.
        i += 2;
        while (i < n && s[i] != '\n') ++i;
      } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
        // Line feeds inside a block comment still advance the line count.
        i += 2;
        while (i < n && !(s[i] == '*' && i + 1 < n && s[i + 1] == '/')) {
          if (s[i] == '\n') ++line;
          ++i;
        }
        i = i < n ? i + 2 : n;
      } else {
        break;
      }
    }
    if (i >= n) {
      push(TokenKind::Eof, line);
      return out;
    }
    const char c = s[i];
    // The start line is saved before scanning, because a string may span lines and move `line`
    // forward.
    const std::uint64_t at = line;
    // Either quote character opens a string and only the same character closes it, so 'a"b' holds
    // a"b.
    if (c == '"' || c == '\'') {
      Token t;
      t.kind = TokenKind::String;
      t.line = at;
      ++i;
      bool closed = false;
      while (i < n) {
        const char d = s[i];
        if (d == c) {
          ++i;
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash as the last byte leaves the string unclosed, which is reported below.
          if (i + 1 >= n) break;
          const char e = s[i + 1];
          i += 2;
          switch (e) {
            case 'n': t.text += '\n'; break;
            case 't': t.text += '\t'; break;
            case '\n': t.text += '\n'; ++line; break;
            default: t.text += e; break;
          }
          continue;
        }
        if (d == '\n') ++line;
        t.text += d;
        ++i;
      }
      if (!closed) return fail(at, "unterminated string");
      out.push_back(std::move(t));
      continue;
    }
    // A number starts with a digit, or with a dot directly followed by a digit, so ".5" is a
    // number while a lone "." falls through to the Dot token.
    if (detail::is_ascii_digit(c) || (c == '.' && i + 1 < n && detail::is_ascii_digit(s[i + 1]))) {
      const std::size_t start = i;
      while (i < n && detail::is_ascii_digit(s[i])) ++i;
      // At most one dot is taken, so "1.2.3" lexes as the number 1.2 followed by the number .3.
      if (i < n && s[i] == '.') {
        ++i;
        while (i < n && detail::is_ascii_digit(s[i])) ++i;
      }
      const std::string_view literal = s.substr(start, i - start);
      // A trailing 's' right after the digits is dropped when no letter or digit follows it. "2s"
      // becomes the number 2, while "2sx" leaves "sx" to lex as an identifier.
      if (i < n && s[i] == 's' && (i + 1 >= n || !(detail::is_ascii_letter(s[i + 1]) ||
                                                   detail::is_ascii_digit(s[i + 1])))) {
        ++i;
      }
      // The literal excludes any dropped 's', both here and in the error message.
      const auto value = parse_number(literal);
      if (!value) return fail(at, "bad number `" + std::string(literal) + "`");
      Token t;
      t.kind = TokenKind::Number;
      t.number = *value;
      t.line = at;
      out.push_back(std::move(t));
      continue;
    }
    if (ident_start(c)) {
      const std::size_t start = i++;
      while (i < n && ident_part(s[i])) ++i;
      Token t;
      t.kind = TokenKind::Ident;
      t.text = std::string(s.substr(start, i - start));
      t.line = at;
      out.push_back(std::move(t));
      continue;
    }
    // '\0' stands for end of input, so a two-character operator cut off at the very end falls back
    // to its one-character form.
    const char next = i + 1 < n ? s[i + 1] : '\0';
    TokenKind kind;
    std::size_t len = 1;
    switch (c) {
      case '(': kind = TokenKind::LParen; break;
      case ')': kind = TokenKind::RParen; break;
      case '{': kind = TokenKind::LBrace; break;
      case '}': kind = TokenKind::RBrace; break;
      case '[': kind = TokenKind::LBracket; break;
      case ']': kind = TokenKind::RBracket; break;
      case ',': kind = TokenKind::Comma; break;
      case ':': kind = TokenKind::Colon; break;
      case ';': kind = TokenKind::Semi; break;
      case '.': kind = TokenKind::Dot; break;
      case '+': kind = TokenKind::Plus; break;
      case '-': kind = TokenKind::Minus; break;
      case '*': kind = TokenKind::Star; break;
      case '/': kind = TokenKind::Slash; break;
      case '%': kind = TokenKind::Percent; break;
      // `=`, `!`, `<` and `>` take a following `=` to form ==, !=, <= and >=; the comma expression
      // sets len to 2 before yielding the kind.
      case '=': kind = next == '=' ? (len = 2, TokenKind::EqEq) : TokenKind::Assign; break;
      case '!': kind = next == '=' ? (len = 2, TokenKind::Ne) : TokenKind::Bang; break;
      case '<': kind = next == '=' ? (len = 2, TokenKind::Le) : TokenKind::Lt; break;
      case '>': kind = next == '=' ? (len = 2, TokenKind::Ge) : TokenKind::Gt; break;
      // `&` and `|` are only valid when doubled; a single one is an error.
      case '&':
        if (next != '&') return fail(at, "unexpected character `&`");
        kind = TokenKind::AndAnd, len = 2;
        break;
      case '|':
        if (next != '|') return fail(at, "unexpected character `|`");
        kind = TokenKind::OrOr, len = 2;
        break;
      default: {
        // Decodes the whole UTF-8 sequence, so the message shows the full offending character
        // rather than a single byte.
        const detail::Utf8Step step = detail::decode_utf8_at(s, i);
        std::string ch;
        detail::append_utf8(ch, step.code_point);
        return fail(at, "unexpected character `" + ch + "`");
      }
    }
    push(kind, at);
    i += len;
  }
}

// ---- parser ----

namespace {

// Recursive-descent parser over a token vector that it references but does not own, so the vector
// must outlive it. pos_ only moves forward except for the one-token rewind in parse_statement, and
// depth_ counts the open nesting levels through DepthGuard.
class ScriptParser {
 public:
  explicit ScriptParser(const std::vector<Token>& tokens) : tokens_(tokens) {}

  // Reads top-level items until Eof. `let name = expr` defines a global, `fn` or `function`
  // followed by a name defines a function, and `on(...)` registers a handler. Stray semicolons are
  // skipped, and a later definition with the same name replaces an earlier one.
  [[nodiscard]] Parsed<StyleScript> parse_top_level() {
    StyleScript script;
    while (true) {
      const Token& tok = peek();
      if (tok.kind == TokenKind::Eof) return script;
      if (tok.kind == TokenKind::Semi) {
        next();
        continue;
      }
      if (is_ident(tok, "let")) {
        next();
        std::string name = STYLE_TRY(expect_ident());
        STYLE_TRY(expect(TokenKind::Assign));
        Expr value = STYLE_TRY(parse_expression());
        skip_semi();
        script.globals.insert_or_assign(std::move(name), std::move(value));
      } else if (is_ident(tok, "fn") || is_ident(tok, "function")) {
        next();
        std::string name = STYLE_TRY(expect_ident());
        ScriptFunction f = STYLE_TRY(parse_function());
        script.functions.insert_or_assign(std::move(name), std::move(f));
      } else if (is_ident(tok, "on")) {
        next();
        STYLE_TRY(parse_on(script));
      } else {
        return fail(tok.line, "expected let/fn/on at top level, got " + written_form(tok));
      }
    }
  }

 private:
  const std::vector<Token>& tokens_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  // A default-constructed token handed out when reading past the end of tokens_.
  Token eof_;

  // One level of nesting for its lifetime; `check_depth` reports a level past the limit.
  struct DepthGuard {
    explicit DepthGuard(ScriptParser& p) : p(p) { ++p.depth_; }
    ~DepthGuard() { --p.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    ScriptParser& p;
  };

  // Called right after a DepthGuard is made, so the level being entered is already counted. The
  // guard's destructor undoes the count even when this returns an error.
  [[nodiscard]] Done check_depth() const {
    if (depth_ > kMaxScriptDepth) {
      return fail(current_line(), "nesting deeper than " + std::to_string(kMaxScriptDepth) + " levels");
    }
    return {};
  }

  static bool is_ident(const Token& t, std::string_view text) {
    return t.kind == TokenKind::Ident && t.text == text;
  }
  // Past the end, both peek and next return eof_ instead of indexing out of range.
  const Token& peek() const { return pos_ < tokens_.size() ? tokens_[pos_] : eof_; }
  const Token& next() {
    if (pos_ >= tokens_.size()) return eof_;
    return tokens_[pos_++];
  }
  // The line of the token now at pos_. After a next() that consumed an unexpected token, this is
  // the line of the token after it, and 1 once the vector is exhausted.
  std::uint64_t current_line() const { return pos_ < tokens_.size() ? tokens_[pos_].line : 1; }
  void skip_semi() {
    if (peek().kind == TokenKind::Semi) next();
  }
  // Consumes one token whether or not it matches, so a failure leaves pos_ past the offending
  // token.
  [[nodiscard]] Done expect(TokenKind kind) {
    const Token& t = next();
    if (t.kind != kind) {
      return fail(current_line(),
                  "expected " + std::string(token_kind_name(kind)) + ", got " + written_form(t));
    }
    return {};
  }
  [[nodiscard]] Parsed<std::string> expect_ident() {
    const Token& t = next();
    if (t.kind != TokenKind::Ident) {
      return fail(current_line(), "expected identifier, got " + written_form(t));
    }
    return t.text;
  }

  // Parses the rest of `on(event, handler)` after `on`. The event is a string or a bare
  // identifier, and the handler is either the name of a function or an inline fn.
  [[nodiscard]] Done parse_on(StyleScript& script) {
    STYLE_TRY(expect(TokenKind::LParen));
    const Token& ev = next();
    if (ev.kind != TokenKind::String && ev.kind != TokenKind::Ident) {
      return fail(current_line(), "on() event must be string, got " + written_form(ev));
    }
    std::string event = ev.text;
    STYLE_TRY(expect(TokenKind::Comma));
    const Token& h = peek();
    std::string function;
    if (is_ident(h, "fn") || is_ident(h, "function")) {
      next();
      // An inline handler is stored under a generated name: on("theme.changed", fn() {...})
      // becomes the function "__on_theme_changed", replacing any function already under that name.
      function = "__on_" + event;
      for (char& c : function) {
        if (c == '-' || c == '.') c = '_';
      }
      ScriptFunction f = STYLE_TRY(parse_function());
      script.functions.insert_or_assign(function, std::move(f));
    } else if (h.kind == TokenKind::Ident) {
      function = STYLE_TRY(expect_ident());
    } else {
      return fail(h.line, "on() handler must be fn name, got " + written_form(h));
    }
    STYLE_TRY(expect(TokenKind::RParen));
    skip_semi();
    // Handlers keep source order and are not deduplicated, so two on() calls for one event both
    // stay.
    script.handlers.push_back({std::move(event), std::move(function)});
    return {};
  }

  // Parses `(a, b) { ... }`, with bare identifiers as parameters separated by commas; no trailing
  // comma is allowed.
  [[nodiscard]] Parsed<ScriptFunction> parse_function() {
    ScriptFunction f;
    STYLE_TRY(expect(TokenKind::LParen));
    if (peek().kind != TokenKind::RParen) {
      while (true) {
        std::string param = STYLE_TRY(expect_ident());
        f.params.push_back(std::move(param));
        if (peek().kind != TokenKind::Comma) break;
        next();
      }
    }
    STYLE_TRY(expect(TokenKind::RParen));
    f.body = STYLE_TRY(parse_block());
    return f;
  }

  // Parses `{ stmt* }`. Reaching Eof before the closing brace becomes an "expected RBrace" error
  // from expect.
  [[nodiscard]] Parsed<std::vector<Stmt>> parse_block() {
    const DepthGuard guard(*this);
    STYLE_TRY(check_depth());
    STYLE_TRY(expect(TokenKind::LBrace));
    std::vector<Stmt> out;
    while (true) {
      const Token& tok = peek();
      if (tok.kind == TokenKind::RBrace || tok.kind == TokenKind::Eof) {
        STYLE_TRY(expect(TokenKind::RBrace));
        return out;
      }
      Stmt stmt = STYLE_TRY(parse_statement());
      out.push_back(std::move(stmt));
    }
  }

  // Chooses the statement form from the first token. let, for, if and return are keywords, an
  // identifier followed by `=` is an assignment, and anything else is an expression statement.
  // Trailing semicolons are optional.
  [[nodiscard]] Parsed<Stmt> parse_statement() {
    const Token& tok = peek();
    Stmt s;
    if (is_ident(tok, "let")) {
      next();
      s.kind = StmtKind::Let;
      s.name = STYLE_TRY(expect_ident());
      STYLE_TRY(expect(TokenKind::Assign));
      s.value = STYLE_TRY(parse_expression());
      skip_semi();
    } else if (is_ident(tok, "for")) {
      next();
      s.kind = StmtKind::For;
      STYLE_TRY(expect(TokenKind::LParen));
      // The `let` in a for header is optional; either way the loop variable is stored in name and
      // init.
      if (is_ident(peek(), "let")) next();
      s.name = STYLE_TRY(expect_ident());
      STYLE_TRY(expect(TokenKind::Assign));
      s.init = STYLE_TRY(parse_expression());
      STYLE_TRY(expect(TokenKind::Semi));
      s.cond = STYLE_TRY(parse_expression());
      STYLE_TRY(expect(TokenKind::Semi));
      // The step must begin with an identifier. `i++`, or a single `i+`, is rewritten as the
      // assignment i = i + 1; otherwise the form `name = expr` is expected.
      auto step = std::make_unique<Stmt>();
      step->kind = StmtKind::Assign;
      step->name = STYLE_TRY(expect_ident());
      if (peek().kind == TokenKind::Plus) {
        next();
        if (peek().kind == TokenKind::Plus) next();
        Expr sum;
        sum.kind = ExprKind::Infix;
        sum.infix_op = InfixOp::Add;
        sum.left = std::make_unique<Expr>();
        sum.left->kind = ExprKind::Ident;
        sum.left->text = step->name;
        sum.right = std::make_unique<Expr>();
        sum.right->kind = ExprKind::Number;
        sum.right->number = 1.0f;
        step->value = std::move(sum);
      } else {
        STYLE_TRY(expect(TokenKind::Assign));
        step->value = STYLE_TRY(parse_expression());
      }
      s.step = std::move(step);
      STYLE_TRY(expect(TokenKind::RParen));
      s.body = STYLE_TRY(parse_block());
    } else if (is_ident(tok, "if")) {
      s = STYLE_TRY(parse_if());
    } else if (is_ident(tok, "return")) {
      next();
      s.kind = StmtKind::Return;
      const TokenKind k = peek().kind;
      // A bare `return` before `}` or `;` carries no value, and has_value is set false only here.
      if (k == TokenKind::RBrace || k == TokenKind::Semi) {
        s.has_value = false;
      } else {
        s.value = STYLE_TRY(parse_expression());
      }
      skip_semi();
    } else if (tok.kind == TokenKind::Ident) {
      // One-token lookahead: the identifier is consumed to look for `=`, and pos_ is reset to it
      // when there is none, so the expression parser sees the identifier again.
      const std::size_t at = pos_;
      const Token& name = next();
      if (peek().kind == TokenKind::Assign) {
        next();
        s.kind = StmtKind::Assign;
        s.name = name.text;
        s.value = STYLE_TRY(parse_expression());
        skip_semi();
      } else {
        pos_ = at;
        s.kind = StmtKind::Expression;
        s.value = STYLE_TRY(parse_expression());
        skip_semi();
      }
    } else {
      s.kind = StmtKind::Expression;
      s.value = STYLE_TRY(parse_expression());
      skip_semi();
    }
    return s;
  }

  // Parses `if (cond) { ... }` with an optional else. An `else if` is parsed recursively and
  // stored as a single If statement in else_body, so a chain of n branches nests n levels and
  // counts against the depth limit.
  [[nodiscard]] Parsed<Stmt> parse_if() {
    const DepthGuard guard(*this);
    STYLE_TRY(check_depth());
    next();  // "if"
    Stmt s;
    s.kind = StmtKind::If;
    STYLE_TRY(expect(TokenKind::LParen));
    s.cond = STYLE_TRY(parse_expression());
    STYLE_TRY(expect(TokenKind::RParen));
    s.body = STYLE_TRY(parse_block());
    if (is_ident(peek(), "else")) {
      next();
      if (is_ident(peek(), "if")) {
        Stmt chained = STYLE_TRY(parse_if());
        s.else_body.push_back(std::move(chained));
      } else {
        s.else_body = STYLE_TRY(parse_block());
      }
    }
    return s;
  }

  // Builds a binary node that owns both operands.
  static Expr infix(InfixOp op, Expr left, Expr right) {
    Expr e;
    e.kind = ExprKind::Infix;
    e.infix_op = op;
    e.left = std::make_unique<Expr>(std::move(left));
    e.right = std::make_unique<Expr>(std::move(right));
    return e;
  }

  // Lowest-precedence level. The levels from here down are ||, &&, == and !=, the comparisons, +
  // and -, then *, / and %, then prefix - and !, then postfix calls and indexing. Each binary
  // level folds to the left, so a - b - c parses as (a - b) - c. Parentheses, arguments and
  // indices all re-enter here and take a depth level, so their nesting is bounded.
  [[nodiscard]] Parsed<Expr> parse_expression() {
    const DepthGuard guard(*this);
    STYLE_TRY(check_depth());
    Expr left = STYLE_TRY(parse_and());
    while (peek().kind == TokenKind::OrOr) {
      next();
      Expr right = STYLE_TRY(parse_and());
      left = infix(InfixOp::Or, std::move(left), std::move(right));
    }
    return left;
  }

  [[nodiscard]] Parsed<Expr> parse_and() {
    Expr left = STYLE_TRY(parse_equality());
    while (peek().kind == TokenKind::AndAnd) {
      next();
      Expr right = STYLE_TRY(parse_equality());
      left = infix(InfixOp::And, std::move(left), std::move(right));
    }
    return left;
  }

  [[nodiscard]] Parsed<Expr> parse_equality() {
    Expr left = STYLE_TRY(parse_comparison());
    while (true) {
      const TokenKind k = peek().kind;
      if (k != TokenKind::EqEq && k != TokenKind::Ne) return left;
      next();
      Expr right = STYLE_TRY(parse_comparison());
      left = infix(k == TokenKind::EqEq ? InfixOp::Eq : InfixOp::Ne, std::move(left), std::move(right));
    }
  }

  [[nodiscard]] Parsed<Expr> parse_comparison() {
    Expr left = STYLE_TRY(parse_additive());
    while (true) {
      InfixOp op;
      switch (peek().kind) {
        case TokenKind::Lt: op = InfixOp::Lt; break;
        case TokenKind::Le: op = InfixOp::Le; break;
        case TokenKind::Gt: op = InfixOp::Gt; break;
        case TokenKind::Ge: op = InfixOp::Ge; break;
        default: return left;
      }
      next();
      Expr right = STYLE_TRY(parse_additive());
      left = infix(op, std::move(left), std::move(right));
    }
  }

  [[nodiscard]] Parsed<Expr> parse_additive() {
    Expr left = STYLE_TRY(parse_multiplicative());
    while (true) {
      const TokenKind k = peek().kind;
      if (k != TokenKind::Plus && k != TokenKind::Minus) return left;
      next();
      Expr right = STYLE_TRY(parse_multiplicative());
      left = infix(k == TokenKind::Plus ? InfixOp::Add : InfixOp::Sub, std::move(left), std::move(right));
    }
  }

  [[nodiscard]] Parsed<Expr> parse_multiplicative() {
    Expr left = STYLE_TRY(parse_unary());
    while (true) {
      InfixOp op;
      switch (peek().kind) {
        case TokenKind::Star: op = InfixOp::Mul; break;
        case TokenKind::Slash: op = InfixOp::Div; break;
        case TokenKind::Percent: op = InfixOp::Mod; break;
        default: return left;
      }
      next();
      Expr right = STYLE_TRY(parse_unary());
      left = infix(op, std::move(left), std::move(right));
    }
  }

  [[nodiscard]] Parsed<Expr> parse_unary() {
    const TokenKind k = peek().kind;
    // Prefix operators recurse into parse_unary, so each operator in a run such as "!!-x" takes
    // its own depth level.
    if (k == TokenKind::Minus || k == TokenKind::Bang) {
      const DepthGuard guard(*this);
      STYLE_TRY(check_depth());
      next();
      Expr operand = STYLE_TRY(parse_unary());
      Expr e;
      e.kind = ExprKind::Prefix;
      e.prefix_op = k == TokenKind::Minus ? PrefixOp::Neg : PrefixOp::Not;
      e.left = std::make_unique<Expr>(std::move(operand));
      return e;
    }
    return parse_postfix();
  }

  // Applies calls, `[key]` and `.name` suffixes left to right, so a.b[0] indexes the result of
  // a.b.
  [[nodiscard]] Parsed<Expr> parse_postfix() {
    Expr e = STYLE_TRY(parse_primary());
    while (true) {
      const Token& tok = peek();
      if (tok.kind == TokenKind::LParen) {
        // Only a plain name can be called. "f(x)(y)" and "a.b()" fail because the target is then a
        // Call or Index node.
        if (e.kind != ExprKind::Ident) return fail(tok.line, "can only call identifiers");
        next();
        Expr call;
        call.kind = ExprKind::Call;
        call.text = std::move(e.text);
        if (peek().kind != TokenKind::RParen) {
          while (true) {
            Expr arg = STYLE_TRY(parse_expression());
            call.items.push_back(std::move(arg));
            if (peek().kind != TokenKind::Comma) break;
            next();
          }
        }
        STYLE_TRY(expect(TokenKind::RParen));
        e = std::move(call);
      } else if (tok.kind == TokenKind::LBracket) {
        next();
        Expr key = STYLE_TRY(parse_expression());
        STYLE_TRY(expect(TokenKind::RBracket));
        // Bracket and dot access both become Index nodes. dotted marks the `.name` form, whose key
        // is a string literal holding the name.
        e = index(std::move(e), std::move(key), false);
      } else if (tok.kind == TokenKind::Dot) {
        next();
        Expr key;
        key.kind = ExprKind::Str;
        key.text = STYLE_TRY(expect_ident());
        e = index(std::move(e), std::move(key), true);
      } else {
        return e;
      }
    }
  }

  static Expr index(Expr target, Expr key, bool dotted) {
    Expr e;
    e.kind = ExprKind::Index;
    e.dotted = dotted;
    e.left = std::make_unique<Expr>(std::move(target));
    e.right = std::make_unique<Expr>(std::move(key));
    return e;
  }

  // Consumes one token and builds a leaf, or a grouped, array or object expression. The words
  // true, false, null and undefined are literals, not identifiers.
  [[nodiscard]] Parsed<Expr> parse_primary() {
    const Token& tok = next();
    Expr e;
    switch (tok.kind) {
      case TokenKind::Ident:
        if (tok.text == "true" || tok.text == "false") {
          e.kind = ExprKind::Bool;
          e.boolean = tok.text == "true";
        } else if (tok.text == "null" || tok.text == "undefined") {
          e.kind = ExprKind::Null;
        } else {
          e.kind = ExprKind::Ident;
          e.text = tok.text;
        }
        return e;
      case TokenKind::Number:
        e.kind = ExprKind::Number;
        e.number = tok.number;
        return e;
      case TokenKind::String:
        e.kind = ExprKind::Str;
        e.text = tok.text;
        return e;
      case TokenKind::LParen: {
        Expr inner = STYLE_TRY(parse_expression());
        STYLE_TRY(expect(TokenKind::RParen));
        // Parentheses add no node of their own; the inner expression is returned as is.
        return inner;
      }
      case TokenKind::LBracket:
        e.kind = ExprKind::Array;
        // Items are comma separated and a trailing comma is allowed: after [1, 2,] the loop sees
        // `]` and stops.
        while (peek().kind != TokenKind::RBracket) {
          Expr item = STYLE_TRY(parse_expression());
          e.items.push_back(std::move(item));
          if (peek().kind != TokenKind::Comma) break;
          next();
        }
        STYLE_TRY(expect(TokenKind::RBracket));
        return e;
      case TokenKind::LBrace:
        e.kind = ExprKind::Object;
        // Object keys are identifiers or strings followed by `:`. Entries keep source order,
        // duplicates included, and a trailing comma is allowed as in arrays.
        while (peek().kind != TokenKind::RBrace) {
          const Token& key = next();
          if (key.kind != TokenKind::Ident && key.kind != TokenKind::String) {
            return fail(current_line(), "object key expected, got " + written_form(key));
          }
          std::string name = key.text;
          STYLE_TRY(expect(TokenKind::Colon));
          Expr value = STYLE_TRY(parse_expression());
          e.entries.emplace_back(std::move(name), std::move(value));
          if (peek().kind != TokenKind::Comma) break;
          next();
        }
        STYLE_TRY(expect(TokenKind::RBrace));
        return e;
      default:
        return fail(current_line(), "unexpected token in expression: " + written_form(tok));
    }
  }
};

}  // namespace

// Tokenizes the whole text first, so a lexing error is reported before any parsing happens.
std::expected<StyleScript, ScriptError> parse_script(std::string_view text) {
  const std::vector<Token> tokens = STYLE_TRY(tokenize_script(text));
  ScriptParser parser(tokens);
  return parser.parse_top_level();
}

}  // namespace tamsel::style
