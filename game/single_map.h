// A map played outside the packs (a pasted code, the day's puzzle, one of
// the player's own): what the game screen names it by, and which part of
// the session keeps its record.
#pragma once

#include <string>

#include "data/daily_calendar.h"
#include "model/map_model.h"

struct SingleMap {
  // Who keeps the map's record.
  enum class Owner {
    none,   // a code from outside: played, nothing kept
    daily,  // the day's puzzle: the store's daily category, under `day`
    mine,   // one of My puzzles (or one the editor has not saved yet), under `code`
  };
  Data::MapModel map{};
  // Shown in place of the level's name and the map's number.
  std::string levelLabel{};
  std::string mapLabel{};
  Owner owner = Owner::none;
  DailyCalendar::Day day = 0;
  std::string code{};
};
