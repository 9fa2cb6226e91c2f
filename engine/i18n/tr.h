// The player's language: the catalogue in use and the calls that look a
// text up in it. Texts are marked in the code by their English wording:
//   Tr("Exit Game?")                     a text shown as it is
//   TrN("%d move", "%d moves", count)    a text with a count (plural forms)
//   TrC("month", "May")                  a text whose English is ambiguous
//   N_("Easy")                           marked only, looked up later
// scripts/po-update extracts the marked texts into po/; without a
// catalogue (English) each call gives back its English text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Marks a literal for extraction where it cannot be looked up yet (a table
// of names); its use goes through Tr.
#define N_(text) text
// The same for a text that TrC looks up with its context.
#define NC_(context, text) text

namespace Engine {

const char* Tr(const char* msgid);
const char* TrC(const char* context, const char* msgid);
const char* TrN(const char* singular, const char* plural, std::int64_t n);

// `pattern` with its conversions filled from `args` in order: "%s" and
// "%d" take the next argument, "%2$s" the second, "%%" is a percent sign.
// The arguments are texts; numbers go through NumberText first.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args);

// A whole number in the language's way: digit groups (the catalogue's
// X-Digit-Grouping header) from 1000 up; English has none.
std::string NumberText(std::int64_t n);

struct LanguageInfo {
  std::string code;  // "de", "pt_BR"
  std::string name;  // in the language itself: "Deutsch"
};

// "en" when no catalogue is in use.
const std::string& CurrentLanguage();
// English first, then each catalogue in the locale folder by code.
std::vector<LanguageInfo> AvailableLanguages();

// Reads the catalogue of `code` (any spelling MatchLanguage takes) and uses
// it from now on; "en" drops the catalogue. An unknown code or a catalogue
// that cannot be read leaves English in use, says so in one log line and
// returns false.
bool UseLanguage(std::string_view code);

// A text shown while `previousCode` was in use, in the language in use now:
// found by its translation there (or as English, its own key), looked up
// again. A text the catalogue does not hold whole (one with a number
// filled in) comes back as it is; its screen writes it anew.
std::string Retranslate(std::string_view shown, const std::string& previousCode);

// The supported code a locale name or language tag stands for:
// "de_DE.UTF-8", "de-AT", "DE" give "de"; "pt-BR" and "pt" give "pt_BR";
// "C", "POSIX" and "en_US" give "en"; empty when none fits.
std::string MatchLanguage(std::string_view tag);

// The first of the tags that names a supported language, else "en".
std::string FirstSupported(const std::vector<std::string>& tags);

// The language the environment asks for: LC_ALL, then LC_MESSAGES, then
// LANG (the first set), through MatchLanguage; LANGUAGE's list first when
// set, as gettext does.
std::vector<std::string> EnvironmentLanguageTags();

// Where the compiled catalogues (CODE.mo) are: the assets folder's
// "locale", else the one next to the executable, else the build tree's.
std::filesystem::path LocaleDir();
// Overrides LocaleDir (tests); empty clears it.
void SetLocaleDirOverride(const std::filesystem::path& folder);

}  // namespace Engine
