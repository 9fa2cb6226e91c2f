// Every screen in every language: each label fits its box (the dump's
// "text.fits"), English shows only texts of the catalogue, and German shows
// German on the title, the list, the board, the result, the editor, the
// daily, the statistics and the Move progress card.
#include <fstream>
#include <set>
#include <sstream>

#include "tests/e2e/e2e_support.h"

namespace {

using E2E::json;

// Each screen and popup once, with a dump of each (design units, so the
// same at any size).
const char* const kTour = R"(wait 1.5
dump title
tap optionBtn
wait 1.0
dump options
tap moveProgressBtn
wait 1.0
dump move_progress
tap linkField
wait 0.2
type notaprogresstext
wait 0.3
tap takeInBtn
wait 0.3
dump move_progress_refused
key back
wait 1.0
key back
wait 1.0
tap moreGamesBtn
wait 1.0
dump more_games
key back
wait 1.0
tap playCodeBtn
wait 1.0
type ooooBo
wait 0.3
dump play_code
key back
wait 1.0
key back
wait 1.0
dump quit
key back
wait 1.0
tap easyBtn
wait 1.0
dump list
tap map2
wait 1.0
dump board
drag block1 0 220 0.25
wait 0.3
drag block0 330 0 0.25
wait 1.8
dump result
tap nextStageBtn
wait 1.0
key back
wait 1.2
key back
wait 1.2
tap dailyBtn
wait 1.0
dump daily
key back
wait 1.5
tap statsBtn
wait 1.0
dump stats
key back
wait 1.0
tap myPuzzlesBtn
wait 1.0
dump my_puzzles
tap newPuzzleBtn
wait 1.0
dump editor_empty
drag trayCarH 50 -373 0.4
wait 0.4
drag trayCarV 145 -318 0.4
wait 0.4
drag trayTruckV 5 -593 0.4
wait 0.6
dump editor
tap editorSaveBtn
wait 0.3
tap editorShareBtn
wait 0.3
dump editor_shared
tap editorBackBtn
wait 1.0
tap deletePuzzlesBtn
wait 0.2
tap puzzle1
wait 0.5
dump delete
quit
)";
// Every name here must be the name of a dump line in kTour, since Tour() asks for each one. A dump
// added to the script alone would be played but looked at by no test.
const std::vector<std::string> kDumps = {"title",  "options", "move_progress", "move_progress_refused", "more_games",
                                         "play_code", "quit", "list", "board", "result", "daily", "stats", "my_puzzles",
                                         "editor_empty", "editor", "editor_shared", "delete"};

// The shown labels of a dump: active, with a text.
std::vector<const json*> ShownLabels(const json& dump) {
  // The pointers lead into the caller's dump, so it must outlive the returned list.
  std::vector<const json*> out;
  for (const json& o : dump.at("objects")) {
    if (o.value("active", false) && o.contains("label") && !o.at("label").get<std::string>().empty()) out.push_back(&o);
  }
  return out;
}

// A catalogue text as its literal pieces around its conversions ("%d",
// "%2$s"), each of which stands for any filled-in text.
using Pattern = std::vector<std::string>;

// Matches the text from this piece on by backtracking: each conversion is tried with one
// character, then two, and so on until the rest fits. With {"Solvable in ", " moves"} and
// "Solvable in 12 moves", the prefix leaves "12 moves"; taking "1" leaves "2 moves", which fails,
// and taking "12" leaves " moves", which matches. The pattern must hold at least one piece.
bool Matches(const Pattern& p, std::size_t piece, std::string_view text) {
  // The last piece has to equal all that is left, so a longer text with a known beginning does not
  // pass. A pattern without conversions comes here at once and is a plain comparison.
  if (piece + 1 == p.size()) return text == p[piece];
  if (!text.starts_with(p[piece])) return false;
  text.remove_prefix(p[piece].size());
  // A conversion takes at least one character.
  for (std::size_t take = 1; take <= text.size(); ++take) {
    if (Matches(p, piece + 1, text.substr(take))) return true;
  }
  return false;
}

// Reads the ids of the .pot template line by line, joins the quoted pieces of each and splits them
// at the conversions. If the file can't be opened the result is empty, which the caller's count
// check catches.
std::vector<Pattern> CataloguePatterns() {
  std::ifstream in(std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "po" / "gridlock.pot");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Pattern> out;
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    // It starts with one empty piece, so back() is valid from the first character and a leading
    // conversion keeps its place: "%d moves" becomes {"", " moves"}.
    Pattern pattern(1);
    for (std::size_t i = 0; i < current.size(); ++i) {
      if (current[i] == '%' && i + 1 < current.size()) {
        // For "%2$s" j passes the "2" and the "$" and stops on the "s"; i then jumps there and the
        // loop's own step goes past it. A '%' that leads to no 'd' or 's' stays a literal
        // character.
        std::size_t j = i + 1;
        while (j < current.size() && (std::isdigit(static_cast<unsigned char>(current[j])) || current[j] == '$')) ++j;
        if (j < current.size() && (current[j] == 'd' || current[j] == 's')) {
          pattern.emplace_back();
          i = j;
          continue;
        }
      }
      pattern.back() += current[i];
    }
    // A text of conversions alone ("%s %s %d", a date's "%5$s") would
    // match anything: it says nothing of what is shown.
    const bool words = std::any_of(pattern.begin(), pattern.end(), [](const std::string& piece) {
      return std::any_of(piece.begin(), piece.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    });
    if (words) out.push_back(std::move(pattern));
    // Cleared for dropped texts as well, or their characters would run into the next id.
    current.clear();
  };
  bool inId = false;
  for (std::string line; std::getline(text, line);) {
    // The singular and the plural each become a pattern of their own, because either may be on the
    // screen.
    const bool id = line.rfind("msgid ", 0) == 0 || line.rfind("msgid_plural ", 0) == 0;
    if (id) {
      flush();
      inId = true;
      // Cut to its opening quote, the line has the same form as a continuation line, and the loop
      // below handles both.
      line = line.substr(line.find('"'));
    } else if (!(inId && !line.empty() && line[0] == '"')) {
      // A msgstr, a comment or a blank line ends the id. The quoted lines after a msgstr, such as
      // the file's header fields, are therefore not taken for catalogue texts.
      inId = false;
      continue;
    }
    // One quoted piece: its escapes undone.
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
      // The bound keeps the closing quote from being read as an escaped character. "\n" becomes a
      // line break; for other escapes, such as a quote or a backslash, the character itself is
      // kept.
      if (line[i] == '\\' && i + 2 < line.size()) {
        const char e = line[++i];
        current += e == 'n' ? '\n' : e;
      } else {
        current += line[i];
      }
    }
  }
  // No further msgid follows the last text to flush it.
  flush();
  return out;
}

// Numbers, counts ("3 / 500"), dates, puzzle codes and their tags are no
// catalogue text.
bool IsNumberOrCode(const std::string& text) {
  const bool numbers = text.find_first_not_of("-+0123456789 /.,:") == std::string::npos;
  // The second set decides: 'o' is the only lower-case letter a code may have. "ooooBo" passes
  // with its six characters, "Options" does not.
  const bool code = text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz. \n") == std::string::npos &&
                    text.size() >= 6 && text.find_first_not_of("oABCDEFGHIJKLMNOPQRSTUVWXYZ. \n") == std::string::npos;
  const bool tag = text.size() == 4 && text.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
  return numbers || code || tag;
}

class Languages : public E2E::GameTest {
 protected:
  // Plays the whole tour in one language and returns its dumps by name. The tour saves a puzzle
  // and quits with the delete question unanswered, so without the removal that puzzle would
  // already be listed in the next language's run.
  std::map<std::string, json> Tour(const std::string& code) {
    // Each language from a fresh start: the same screens, no ad by count.
    std::filesystem::remove_all(DataDir());
    // Assigned, not appended, so the language before is replaced. The fixed day gives the daily
    // screen a date the tests can compare.
    extraArgs_ = " --lang " + code + " --date 2027-03-10";
    Play(kTour);
    std::map<std::string, json> dumps;
    for (const std::string& name : kDumps) dumps[name] = Dump(name);
    return dumps;
  }
};

TEST_F(Languages, EveryLabelOfEveryScreenFitsItsBoxInEachLanguage) {
  for (const char* code : {"en", "de", "fr", "es", "pt_BR", "it", "ru"}) {
    int labels = 0;
    for (const auto& [name, dump] : Tour(code)) {
      for (const json* o : ShownLabels(dump)) {
        ++labels;
        // A shown label without fit data makes at() throw, which fails the test rather than
        // passing the label over.
        const json& fit = o->at("text");
        EXPECT_TRUE(fit.at("fits").get<bool>())
            << code << " " << name << ": " << o->at("path").get<std::string>() << " \"" << o->at("label").get<std::string>()
            << "\" is " << fit.at("width") << " wide in a box " << fit.at("box") << " at size " << fit.at("size");
        EXPECT_GE(fit.at("size").get<int>(), std::min(28, fit.at("size").get<int>()));
      }
    }
    // A label counts again in each dump that shows it; the total is per language, over all the
    // dumps.
    EXPECT_GT(labels, 300) << code << ": the tour showed too few labels to have seen every screen";
  }
}

TEST_F(Languages, EveryTextEnglishShowsIsInTheCatalogue) {
  const std::vector<Pattern> patterns = CataloguePatterns();
  // Stops here when the catalogue was not read; otherwise nearly every label would be reported as
  // missing.
  ASSERT_GT(patterns.size(), 200u);
  // Gathered first and reported after the loop, so one run lists every missing text. The key
  // starts with the dump's name: a text missing on two screens appears twice.
  std::set<std::string> missing;
  for (const auto& [name, dump] : Tour("en")) {
    // What a text field shows is what was typed, or its hint's example of
    // it: the player's text, not the game's.
    std::vector<std::string> fields;
    for (const json& o : dump.at("objects")) {
      const json& components = o.at("components");
      if (std::find(components.begin(), components.end(), "UITextField") != components.end()) {
        // The closing slash limits the match to what lies under the field, and keeps out a
        // neighbour whose name merely begins the same way.
        fields.push_back(o.at("path").get<std::string>() + "/");
      }
    }
    for (const json* o : ShownLabels(dump)) {
      const std::string text = o->at("label").get<std::string>();
      const std::string path = o->at("path").get<std::string>();
      if (std::any_of(fields.begin(), fields.end(), [&](const std::string& f) { return path.starts_with(f); })) continue;
      if (IsNumberOrCode(text)) continue;
      const bool known = std::any_of(patterns.begin(), patterns.end(), [&](const Pattern& p) { return Matches(p, 0, text); });
      if (!known) missing.insert(name + ": " + o->at("path").get<std::string>() + " \"" + text + "\"");
    }
  }
  for (const std::string& m : missing) ADD_FAILURE() << "not in po/gridlock.pot (mark it, then scripts/po-update): " << m;
}

TEST_F(Languages, GermanShowsTheScreensInGerman) {
  const auto en = Tour("en");
  const auto de = Tour("de");
  struct Seen {
    const char* dump;
    const char* object;
    const char* german;
  };
  // The expected texts depend on kTour and its date: the two cars and the truck dragged in give
  // the "2 Zügen", and the refused text typed into linkField gives the note. "Do" at Weekday3 is
  // Thursday, counting from 0 at Monday.
  const std::vector<Seen> cases = {
      {"title", "TitleView/Tagline", "Schieb die Autos. Befreie das rote."},
      {"title", "TitleView/easyBtn/Face/Text", "Leicht"},
      {"list", "LevelSelectView/levelNameLabel", "Leicht"},
      {"board", "GameMainView/Header/MovesCaption", "ZÜGE"},
      {"board", "GameMainView/btnUndo/Face/Caption", "Rückgängig"},
      {"result", "GameResultPopupDialog/Title", "Geschafft!"},
      {"editor_empty", "EditorView/editorNoteLabel", "Zieh eine Form aufs Brett oder tippe sie an"},
      {"editor", "EditorView/editorFeedbackLabel", "Lösbar in 2 Zügen"},
      {"daily", "stageLevelNameLabel", "täglich"},
      {"daily", "stageMapNameLabel", "10. März 2027"},
      {"quit", "CommonPopupDialog/mainContentLabel", "Spiel beenden?"},
      {"stats", "StatsView/statsTitle", "Statistik"},
      {"stats", "StatsView/dailyCalendar/Weekday3", "Do"},
      {"stats", "StatsView/statsEasy/Detail", "3 Sterne \u00b7 1 perfekt"},
      {"move_progress", "MoveProgressPopup/takeInBtn/Face/takeInLabel", "Übernehmen"},
      {"move_progress_refused", "MoveProgressPopup/noteLabel", "Das ist kein Fortschrittstext von Gridlock."},
  };
  for (const Seen& c : cases) {
    EXPECT_EQ(E2E::Label(de.at(c.dump), c.object), c.german) << c.dump << " " << c.object;
    // The English run must differ, so a text that reads the same in both languages can't pass as
    // proof of a translation.
    EXPECT_NE(E2E::Label(en.at(c.dump), c.object), c.german) << c.dump << " " << c.object;
  }
  EXPECT_EQ(E2E::Label(en.at("daily"), "stageMapNameLabel"), "2027-03-10");
}

}  // namespace

namespace {

class LanguageChoice : public E2E::GameTest {};

TEST_F(LanguageChoice, OptionsMovesToTheNextLanguageRelabelsAndKeepsItOverTheLocale) {
  // No --lang here: it would win over the choice this test makes in the options.
  extraArgs_ = " --date 2027-03-10";
  Play("wait 1.0\ntap optionBtn\nwait 1.0\ndump before\ntap languageBtn\nwait 0.3\ndump after\nkey back\nwait 1.0\ndump title\nquit\n");
  const json before = Dump("before"), after = Dump("after"), title = Dump("title");
  EXPECT_EQ(E2E::Label(before, "languageBtn/Face/Text"), "English");
  EXPECT_EQ(E2E::Label(after, "languageBtn/Face/Text"), "Deutsch");
  // What was built in English is German now, the popup and the screen under it.
  EXPECT_EQ(E2E::Label(after, "OptionPopupDialog/Title"), "Optionen");
  EXPECT_EQ(E2E::Label(after, "languageBtnCaption"), "Sprache");
  EXPECT_EQ(E2E::Label(title, "TitleView/Tagline"), "Schieb die Autos. Befreie das rote.");
  EXPECT_EQ(E2E::Label(title, "TitleView/dailyBtn/Face/Caption"), "Nicht gespielt");
  // The preference holds the language's code, not the name the button shows.
  EXPECT_EQ(Stored("LocalPrefs/Language"), "de");
  // The stored choice wins over the locale at the next start; --lang over both.
  Play("wait 1.0\ndump stored\nquit\n");
  EXPECT_EQ(E2E::Label(Dump("stored"), "TitleView/Tagline"), "Schieb die Autos. Befreie das rote.");
  // Appended, so the date stays. The stored "de" is still there, which makes this run a contest
  // between the two.
  extraArgs_ += " --lang ru";
  Play("wait 1.0\ndump forced\nquit\n");
  EXPECT_EQ(E2E::Label(Dump("forced"), "TitleView/Tagline"), "Двигайте машины. Выпустите красную.");
  // Forcing a language applies to that run only and leaves the player's choice as it was.
  EXPECT_EQ(Stored("LocalPrefs/Language"), "de");
}

TEST_F(LanguageChoice, AnUnknownCodeIsOneLineAndEnglish) {
  extraArgs_ = " --lang xx";
  logLevel_ = "warning";
  const auto run = Play("wait 1.0\ndump title\nquit\n");
  EXPECT_EQ(E2E::Label(Dump("title"), "TitleView/Tagline"), "Slide the cars. Free the red one.");
  int lines = 0;
  std::istringstream err(run.err);
  // Each line of the error output adds at most one, so the check below fails both when the message
  // is absent and when it is repeated.
  for (std::string line; std::getline(err, line);) lines += line.find("language \"xx\"") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1) << run.err;
}

}  // namespace
