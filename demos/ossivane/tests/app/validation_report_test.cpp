// The catalogue check of the validation mode, over catalogues made for each case.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "app/program.hpp"
#include "app/story_tools.hpp"

namespace ossivane::app {
namespace {

using story::Catalog;
using story::Language;

// Reads back what was written to a temporary stream.
class Capture {
 public:
  // The temporary file is closed by the unique_ptr's fclose deleter when the Capture goes.
  Capture() : file_(std::tmpfile(), &std::fclose) {}
  std::FILE* get() const { return file_.get(); }
  std::string text() const {
    // Rewinds first so text() reads everything written so far, whatever the stream position was.
    std::rewind(file_.get());
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, file_.get())) out.append(buf, n);
    return out;
  }

 private:
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file_;
};

// Every language gets the same two interface keys; all but Spanish also get the node and choice
// keys of kNodes and kChoices, so the report passes.
Catalog complete(Language language) {
  Catalog c;
  c.format = "ossivane-locale";
  c.schema = 1;
  c.code = std::string(story::language_code(language));
  c.ui = {{"a.one", "1"}, {"b.two", "2"}};
  if (language != Language::Spanish) {
    c.nodes = {{"start", "s"}, {"end", ""}};  // an empty text counts as present
    c.choices = {{"start.go", "g"}, {"start.stay", "t"}};
  }
  return c;
}

const story::StorySummary kSummary{.id = "vigil", .title = "Vigilia", .revision = 2, .rooms = 1,
                                   .characters = 1, .nodes = 3, .image_briefs = 3, .warnings = {}};
// Story order, which decides which missing node key is reported first.
const std::vector<std::string> kNodes{"start", "end"};
// Choice keys are the node id, a dot and the choice id.
const std::vector<std::string> kChoices{"start.go", "start.stay"};

TEST(ValidationReport, PrintsSummaryAndLocalisationLineWhenEveryCatalogueHoldsTheKeys) {
  Capture out;
  ASSERT_TRUE(print_validation_report(kSummary, kNodes, kChoices, out.get(), complete));
  EXPECT_EQ(out.text(),
            "{\n"
            "  \"id\": \"vigil\",\n"
            "  \"title\": \"Vigilia\",\n"
            "  \"revision\": 2,\n"
            "  \"rooms\": 1,\n"
            "  \"characters\": 1,\n"
            "  \"nodes\": 3,\n"
            "  \"image_briefs\": 3,\n"
            "  \"warnings\": []\n"
            "}\n"
            "localización: 11 idiomas · 2 escenas · 2 decisiones\n");
}

TEST(ValidationReport, FirstMissingKeyIsTheErrorAndNothingIsPrinted) {
  struct Case {
    std::string_view name;
    std::function<void(Language, Catalog&)> damage;
    std::string error;
  };
  const Case cases[] = {
      {"ui key missing in English",
       [](Language l, Catalog& c) { if (l == Language::English) c.ui.erase("b.two"); },
       "en carece de ui.b.two"},
      {"ui keys come before node keys within a language",
       [](Language l, Catalog& c) {
         // German lacks both an interface and a node key; the interface key is the one reported.
         if (l == Language::German) {
           c.ui.erase("b.two");
           c.nodes.erase("start");
         }
       },
       "de carece de ui.b.two"},
      {"ui keys in byte order of the base",
       [](Language l, Catalog& c) {
         // a.one comes before b.two in byte order, so it is reported first.
         if (l == Language::Korean) c.ui.clear();
       },
       "ko carece de ui.a.one"},
      {"node keys in story order, before choice keys",
       [](Language l, Catalog& c) {
         // Hindi lacks a node key and every choice key; the node key is reported.
         if (l == Language::Hindi) {
           c.nodes.erase("end");
           c.choices.clear();
         }
       },
       "hi carece del nodo end"},
      {"choice key",
       [](Language l, Catalog& c) { if (l == Language::Esperanto) c.choices.erase("start.stay"); },
       "eo carece de la selección start.stay"},
      {"a later language is never reached",
       [](Language l, Catalog& c) {
         // Chinese Traditional is checked before Latin, so Latin's missing interface keys are
         // never reported.
         if (l == Language::ChineseTraditional) c.nodes.clear();
         if (l == Language::Latin) c.ui.clear();
       },
       "zh-Hant carece del nodo start"},
  };
  for (const Case& c : cases) {
    // Builds the complete catalogue, then lets the case remove keys from it.
    const CatalogLoader load = [&](Language l) -> common::Result<Catalog> {
      Catalog cat = complete(l);
      c.damage(l, cat);
      return cat;
    };
    Capture out;
    auto r = print_validation_report(kSummary, kNodes, kChoices, out.get(), load);
    ASSERT_FALSE(r) << c.name;
    // A missing key is a single error with no context added.
    EXPECT_EQ(r.error().chain(), std::vector<std::string>{c.error}) << c.name;
    // Nothing is printed unless every catalogue holds every key.
    EXPECT_EQ(out.text(), "") << c.name;
  }
}

TEST(ValidationReport, SpanishIsCheckedOnlyForInterfaceKeys) {
  const CatalogLoader load = [](Language l) -> common::Result<Catalog> {
    Catalog c = complete(l);
    // Spanish loses all its node and choice keys, yet the report still succeeds.
    if (l == Language::Spanish) c.nodes.clear(), c.choices.clear();
    return c;
  };
  Capture out;
  EXPECT_TRUE(print_validation_report(kSummary, kNodes, kChoices, out.get(), load));
}

TEST(ValidationReport, CatalogueThatFailsToLoadEndsTheCheck) {
  std::vector<Language> asked;
  const CatalogLoader load = [&](Language l) -> common::Result<Catalog> {
    asked.push_back(l);
    if (l == Language::Russian) {
      return std::unexpected(common::Error("expected value at line 1 column 1")
                                 .context("catálogo inválido para ru"));
    }
    return complete(l);
  };
  Capture out;
  auto r = print_validation_report(kSummary, kNodes, kChoices, out.get(), load);
  ASSERT_FALSE(r);
  // one_line puts the outer context first, then the cause after a colon.
  EXPECT_EQ(r.error().one_line(), "catálogo inválido para ru: expected value at line 1 column 1");
  // The Spanish base first, then the checking order up to the failure.
  EXPECT_EQ(asked, (std::vector<Language>{Language::Spanish, Language::English, Language::Spanish,
                                          Language::German, Language::ChineseSimplified,
                                          Language::ChineseTraditional, Language::Hindi,
                                          Language::Russian}));
  // A load failure prints nothing either.
  EXPECT_EQ(out.text(), "");
}

TEST(ExitStatus, ReportsTheErrorWithEveryCause) {
  // One cause is printed on its own indented line; two or more are numbered from 0, outermost
  // first.
  const std::pair<common::Status, std::string> cases[] = {
      {{}, ""},
      {common::fail("solo"), "Error: solo\n"},
      {std::unexpected(common::Error("causa").context("fuera")),
       "Error: fuera\n\nCaused by:\n    causa\n"},
      {std::unexpected(common::Error("raíz").context("medio").context("fuera")),
       "Error: fuera\n\nCaused by:\n    0: medio\n    1: raíz\n"},
  };
  for (const auto& [result, report] : cases) {
    Capture err;
    // Exit status 0 and no output on success, 1 with the report otherwise.
    EXPECT_EQ(exit_status(result, err.get()), result ? 0 : 1);
    EXPECT_EQ(err.text(), report);
  }
}

}  // namespace
}  // namespace ossivane::app
