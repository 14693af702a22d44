// The game state's records and fields by name, as the test driver's `state`, `set` and
// `expect-state` commands see them. The table lives here, beside the driver, so that GameData
// itself holds only the state.
#pragma once
#include <json/json.h>

#include <string>

#include "GameScene/GameData.h"

// Every record and field: GameData's plain fields at the top level, each record under its
// type's name ("RoleData"), an array for WorldRegion.
Json::Value gameStateJson(const GameData& data);
// Writes one field from text: "RoleData.level", "WorldRegion.2.stage",
// "PlayResult.learnedChars.0", "sceneId". False (one log line) for an unknown field, a bad
// index or a value that does not fit.
bool setGameStateField(GameData& data, const std::string& recordDotField, const std::string& value);
