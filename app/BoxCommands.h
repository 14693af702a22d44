#pragma once

class ScriptDriver;

// `open NAME [ARG]`: adds the box called NAME in the box registry over the shown screen, as the
// screen that owns it would (ARG, default 0: the purchase dialog's kind, the tip window's type,
// the reminder's mode ...), for scripts that start mid-game.
void addBoxCommands(ScriptDriver& driver);
