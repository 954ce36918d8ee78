/*
 * Tests the script tokenizer and parser. tokenize_script turns text into tokens tagged with line
 * numbers and ending in Eof. parse_script builds a StyleScript of globals, functions and on()
 * handlers, or fails with a ScriptError carrying kind, line and message. The show overloads print
 * expression and statement trees in a parenthesized prefix form, so each expected tree fits in one
 * string. The cases cover token splitting, number formatting, error texts and lines, operator
 * precedence and associativity, rewritten loop steps and else-if chains, handler naming, and the
 * guards against deep nesting and long chains.
 */
#include "tamsel/style/script.hpp"

#include <gtest/gtest.h>

#include "tamsel/style/value.hpp"

namespace tamsel::style {
namespace {

// A compact written form of a tree, so a test states the expected shape in one line.
std::string show(const Expr& e);

std::string show_list(const std::vector<Expr>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + show(items[i]);
  return out;
}

// The infix table is indexed by the underlying value of infix_op, so its order must follow the
// InfixOp enumerators. A dotted member access prints "." with its name as a quoted string; a
// bracket index prints "[]".
std::string show(const Expr& e) {
  static const char* infix[] = {"+", "-", "*", "/", "%", "<", "<=", ">", ">=", "==", "!=", "&&", "||"};
  switch (e.kind) {
    case ExprKind::Null: return "null";
    case ExprKind::Number: return format_float(e.number);
    case ExprKind::Str: return "'" + e.text + "'";
    case ExprKind::Bool: return e.boolean ? "true" : "false";
    case ExprKind::Ident: return e.text;
    case ExprKind::Array: return "[" + show_list(e.items) + "]";
    case ExprKind::Object: {
      std::string out = "{";
      for (std::size_t i = 0; i < e.entries.size(); ++i) {
        out += (i ? ", " : "") + e.entries[i].first + ": " + show(e.entries[i].second);
      }
      return out + "}";
    }
    case ExprKind::Prefix:
      return std::string("(") + (e.prefix_op == PrefixOp::Neg ? "-" : "!") + " " + show(*e.left) + ")";
    case ExprKind::Infix:
      return std::string("(") + infix[static_cast<int>(e.infix_op)] + " " + show(*e.left) + " " +
             show(*e.right) + ")";
    case ExprKind::Call: return e.text + "(" + show_list(e.items) + ")";
    case ExprKind::Index:
      return std::string("(") + (e.dotted ? "." : "[]") + " " + show(*e.left) + " " + show(*e.right) + ")";
  }
  // Only a kind value outside the enumeration reaches this line.
  return "?";
}

// Declared ahead because For and If statements print their nested bodies through this overload.
std::string show(const std::vector<Stmt>& body);

std::string show(const Stmt& s) {
  switch (s.kind) {
    // A For prints its step through *s.step, so every loop parsed in these tests carries a step.
    // An If always prints its else body, even an empty one.
    case StmtKind::Let: return "let " + s.name + " = " + show(s.value);
    case StmtKind::Assign: return s.name + " = " + show(s.value);
    case StmtKind::Expression: return show(s.value);
    case StmtKind::Return: return s.has_value ? "return " + show(s.value) : "return";
    case StmtKind::For:
      return "for " + s.name + " = " + show(s.init) + "; " + show(s.cond) + "; " + show(*s.step) +
             " " + show(s.body);
    case StmtKind::If:
      return "if " + show(s.cond) + " " + show(s.body) + " else " + show(s.else_body);
  }
  return "?";
}

std::string show(const std::vector<Stmt>& body) {
  std::string out = "{";
  for (std::size_t i = 0; i < body.size(); ++i) out += (i ? "; " : "") + show(body[i]);
  return out + "}";
}

StyleScript parse_ok(std::string_view text) {
  auto r = parse_script(text);
  EXPECT_TRUE(r.has_value()) << text << "\n" << (r ? "" : r.error().message());
  return r ? std::move(*r) : StyleScript{};
}

// Returns "<missing>" rather than failing when the script has no function of that name.
std::string body_of(std::string_view text, const std::string& fn = "f") {
  const StyleScript s = parse_ok(text);
  auto it = s.functions.find(fn);
  if (it == s.functions.end()) return "<missing>";
  return show(it->second.body);
}

TEST(TokenizeScript, TokensAndLines) {
  auto r = tokenize_script("a = 1.5 // c\n/* x\n y */ 'q\\n' != <= >= == && || ! 2s 2sx 500ms\n");
  ASSERT_TRUE(r.has_value());
  std::string forms;
  for (const Token& t : *r) forms += written_form(t) + "@" + std::to_string(t.line) + " ";
  EXPECT_EQ(forms,
            "Ident(\"a\")@1 Assign@1 Number(1.5)@1 String(\"q\\n\")@3 Ne@3 Le@3 Ge@3 EqEq@3 "
            "AndAnd@3 OrOr@3 Bang@3 Number(2.0)@3 Number(2.0)@3 Ident(\"sx\")@3 Number(500.0)@3 "
            "Ident(\"ms\")@3 Eof@4 ");
}

TEST(TokenizeScript, PunctuationSplits) {
  // No compound operators exist: "+=" splits into Plus and Assign, "=>" into Assign and Gt, and
  // "===" into EqEq and Assign. "5." and ".5" are numbers, but "1e3" has no exponent and splits
  // into 1 and the identifier e3. "$" may appear in identifiers.
  auto r = tokenize_script("+= => === 5. .5 1e3 $x_1 a/b /");
  ASSERT_TRUE(r.has_value());
  std::string forms;
  for (const Token& t : *r) forms += written_form(t) + " ";
  EXPECT_EQ(forms,
            "Plus Assign Assign Gt EqEq Assign Number(5.0) Number(0.5) Number(1.0) Ident(\"e3\") "
            "Ident(\"$x_1\") Ident(\"a\") Slash Ident(\"b\") Slash Eof ");
}

TEST(TokenizeScript, NumbersWrittenShortest) {
  // Numbers print in the shortest form that reads back the same value, and a literal beyond the
  // float range becomes inf rather than an error.
  auto r = tokenize_script("3 10000000000000000 0.000025 99999999999999999999999999999999999999999");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(written_form((*r)[0]), "Number(3.0)");
  EXPECT_EQ(written_form((*r)[1]), "Number(1e16)");
  EXPECT_EQ(written_form((*r)[2]), "Number(2.5e-5)");
  EXPECT_EQ(written_form((*r)[3]), "Number(inf)");
}

TEST(TokenizeScript, EofLineCountsEveryLineFeed) {
  auto r = tokenize_script("'a\nb' /* \n */ // x\n\"c\\\nd\"");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->back().kind, TokenKind::Eof);
  EXPECT_EQ(r->back().line, 5u);
  EXPECT_EQ((*r)[1].text, "c\nd");
  EXPECT_EQ((*r)[1].line, 4u);
  // An unclosed block comment just ends the text.
  auto open = tokenize_script("x /* never\n closed");
  ASSERT_TRUE(open.has_value());
  EXPECT_EQ(open->size(), 2u);
}

TEST(TokenizeScript, StringEscapesKeepText) {
  // Apart from \n and \t, an escape keeps the character after the backslash, so \r gives a plain r
  // and the escaped é stays é.
  auto r = tokenize_script("'\\r\\t\\\\\\'\"é\\é'");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)[0].text, "r\t\\'\"éé");
}

struct ErrorCase {
  const char* text;
  std::uint64_t line;
  const char* msg;
};

TEST(ParseScript, ErrorMessagesAndLines) {
  // The first case shows that only let, fn and on() may start a top-level statement. Increments
  // are accepted only as a for step. Calls need a plain identifier, which rules out chained and
  // member calls. Object keys must be names or strings, and on() wants a string event and a
  // function name.
  const ErrorCase cases[] = {
      {"let a = 1;\nx = 1", 2, "expected let/fn/on at top level, got Ident(\"x\")"},
      {"fn f() {\n  return 1;", 1, "expected RBrace, got Eof"},
      {"let a = 1 &\n", 1, "unexpected character `&`"},
      {"let a = 'x';\nlet b = é;", 2, "unexpected character `é`"},
      {"let a = #;", 1, "unexpected character `#`"},
      {"let a = 1;\nlet b = 'open\n\n\n", 2, "unterminated string"},
      {"let a = 'x\\", 1, "unterminated string"},
      // A lexical error anywhere wins over an earlier syntax error.
      {"x\n\n@", 3, "unexpected character `@`"},
      {"fn f() { if (a) { } ; }", 1, "unexpected token in expression: Semi"},
      {"fn f() { i++; }", 1, "unexpected token in expression: Plus"},
      {"let a = f(1)(2);", 1, "can only call identifiers"},
      {"let a = x.y(1);", 1, "can only call identifiers"},
      {"let a = f(1,\n);", 2, "unexpected token in expression: RParen"},
      {"let a = {1: 2};", 1, "object key expected, got Number(1.0)"},
      {"on(1, f);", 1, "on() event must be string, got Number(1.0)"},
      {"on('x',\n 2);", 2, "on() handler must be fn name, got Number(2.0)"},
      {"let = 1", 1, "expected identifier, got Assign"},
      {"let a 1", 1, "expected Assign, got Number(1.0)"},
      {"let a =", 1, "unexpected token in expression: Eof"},
      {"fn f(a,) {}", 1, "expected identifier, got RParen"},
      {"fn f() { for (i = 0; i < 3; i--) {} }", 1, "expected Assign, got Minus"},
      {"fn f() {\n let x = (1;\n}", 3, "expected RParen, got Semi"},
  };
  for (const ErrorCase& c : cases) {
    auto r = parse_script(c.text);
    ASSERT_FALSE(r.has_value()) << c.text;
    EXPECT_EQ(r.error().kind, ScriptError::Kind::Parse);
    EXPECT_EQ(r.error().line, c.line) << c.text;
    EXPECT_EQ(r.error().msg, c.msg) << c.text;
  }
}

TEST(ParseScript, ErrorDisplayAndDebugForms) {
  // message() adds a fixed prefix and the line; debug() prints a struct-like form with the inner
  // quotes escaped again. A Runtime error prints no line.
  auto r = parse_script("\n\nx");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "zcss script parse at 3: expected let/fn/on at top level, got Ident(\"x\")");
  EXPECT_EQ(r.error().debug(),
            "Parse { line: 3, msg: \"expected let/fn/on at top level, got Ident(\\\"x\\\")\" }");
  const ScriptError runtime{ScriptError::Kind::Runtime, 0, "boom"};
  EXPECT_EQ(runtime.message(), "zcss script runtime: boom");
  EXPECT_EQ(runtime.debug(), "Runtime(\"boom\")");
}

TEST(ParseScript, EmptyTexts) {
  // Blanks, both comment styles and bare semicolons all parse to an empty script.
  for (const char* text : {"", "  \n\t", "// c\n/* d */ ;;; ;"}) {
    EXPECT_TRUE(parse_ok(text).empty()) << text;
  }
}

TEST(ParseScript, RepeatedNamesKeepFirstPosition) {
  // A repeated global or function replaces the earlier value and parameters but stays in the
  // position where the name first appeared.
  const StyleScript s = parse_ok("let a = 1; let b = 2; let a = 3;\nfn f() {} fn g() {} fn f(x) { return x }");
  ASSERT_EQ(s.globals.size(), 2u);
  EXPECT_EQ(s.globals.begin()->first, "a");
  EXPECT_EQ(show(s.globals.begin()->second), "3.0");
  ASSERT_EQ(s.functions.size(), 2u);
  EXPECT_EQ(s.functions.begin()->first, "f");
  EXPECT_EQ(s.functions.begin()->second.params, std::vector<std::string>{"x"});
}

TEST(ParseScript, ExpressionShapes) {
  // In these shapes, * binds tighter than +, and - and < group to the left. || is the loosest,
  // then &&, then ==. % and / share a level above !=. A parenthesized identifier may be called,
  // and trailing commas are allowed. Duplicate object keys stay as separate entries, and undefined
  // parses as null.
  const std::pair<const char*, const char*> cases[] = {
      {"a + b * 2", "(+ a (* b 2.0))"},
      {"1 - 2 - 3", "(- (- 1.0 2.0) 3.0)"},
      {"!!x", "(! (! x))"},
      {"-a.b", "(- (. a 'b'))"},
      {"a < b < c", "(< (< a b) c)"},
      {"a || b && c == d", "(|| a (&& b (== c d)))"},
      {"a != b % c / d", "(!= a (/ (% b c) d))"},
      {"(a)(1)", "a(1.0)"},
      {"f(1)[0].x", "(. ([] f(1.0) 0.0) 'x')"},
      {"[1, 'two', [],]", "[1.0, 'two', []]"},
      {"{a: 1, 'b c': true, a: null,}", "{a: 1.0, b c: true, a: null}"},
      {"undefined", "null"},
      {"g()", "g()"},
  };
  for (const auto& [text, expected] : cases) {
    std::string source = "fn f() { ";
    source.append(text).append(" }");
    std::string shape = "{";
    shape.append(expected).append("}");
    EXPECT_EQ(body_of(source), shape) << text;
  }
}

TEST(ParseScript, Statements) {
  // The for header accepts "let" in its init, and both "i++" and "i+" become "i = i + 1". The step
  // may assign a different variable. "else if" nests a new If in the else body. fn can serve as a
  // variable name inside a body. Semicolons are optional before "}".
  EXPECT_EQ(body_of("fn f(a, b) { return a + b * 2; }"), "{return (+ a (* b 2.0))}");
  EXPECT_EQ(body_of("fn f() { for (let i = 0; i < 3; i++) { x = i } }"),
            "{for i = 0.0; (< i 3.0); i = (+ i 1.0) {x = i}}");
  EXPECT_EQ(body_of("fn f() { for (i = 0; i < 3; i+) {} }"),
            "{for i = 0.0; (< i 3.0); i = (+ i 1.0) {}}");
  EXPECT_EQ(body_of("fn f() { for (i = 0; i < 3; j = j + 2) {} }"),
            "{for i = 0.0; (< i 3.0); j = (+ j 2.0) {}}");
  EXPECT_EQ(body_of("fn f() { if (a) { return } else if (b) { return 1 } else { c() } }"),
            "{if a {return} else {if b {return 1.0} else {c()}}}");
  EXPECT_EQ(body_of("fn f() { if (a) { } let fn = 2; fn; return; }"),
            "{if a {} else {}; let fn = 2.0; fn; return}");
}

TEST(ParseScript, OnHandlers) {
  // An inline handler becomes a function named "__on_" plus the event with "." and "-" turned into
  // "_". A second inline handler for the same event replaces that body, yet the handler list keeps
  // both entries. A bare identifier is accepted as an event name, and "function" works like "fn".
  const StyleScript s = parse_ok(
      "on('menu.open-all', fn(e) { return e });\n"
      "on(click, handler)\n"
      "on('menu.open-all', function() { return 2 });");
  ASSERT_EQ(s.functions.size(), 1u);
  EXPECT_EQ(s.functions.begin()->first, "__on_menu_open_all");
  EXPECT_EQ(show(s.functions.begin()->second.body), "{return 2.0}");
  const std::vector<ScriptHandler> expected = {
      {"menu.open-all", "__on_menu_open_all"}, {"click", "handler"}, {"menu.open-all", "__on_menu_open_all"}};
  EXPECT_EQ(s.handlers, expected);
}

TEST(ParseScript, DeepNestingIsAnErrorNotACrash) {
  const std::string parens ="let a = " + std::string(100000, '(') + "1" + std::string(100000, ')');
  const std::string prefixes = "let a = " + std::string(100000, '-') + "1";
  std::string blocks_text = "fn f() {";
  for (int i = 0; i < 100000; ++i) blocks_text += "if (a) {";
  const std::string blocks = blocks_text;
  for (const std::string* text : {&parens, &prefixes, &blocks}) {
    auto r = parse_script(*text);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().msg, "nesting deeper than 256 levels");
    EXPECT_EQ(r.error().line, 1u);
  }
  // Nesting within the limit still parses.
  EXPECT_TRUE(parse_script("let a = " + std::string(200, '(') + "1" + std::string(200, ')')).has_value());
}

TEST(ParseScript, LongChainsDestroyWithoutRecursion) {
  // Each chain builds a tree 300000 levels deep on its left side. The test passes only if parsing
  // succeeds and the result can also be freed without recursing once per node.
  std::string text = "let a = 1";
  for (int i = 0; i < 300000; ++i) text += "+1";
  text += "; let b = x";
  for (int i = 0; i < 300000; ++i) text += ".y";
  auto r = parse_script(text);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->globals.size(), 2u);
}

}  // namespace
}  // namespace tamsel::style
