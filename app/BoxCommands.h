#pragma once

class ScriptDriver;

// `open GouMai KIND`, `open tipWindows TYPE`, `open yanbaoScene TYPE`: adds the box over the
// running screen as the screen that owns it would, for scripts that start mid-game.
void addBoxCommands(ScriptDriver& driver);
