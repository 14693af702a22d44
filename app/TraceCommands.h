#pragma once

class ScriptDriver;

// `trace S X1 Y1 X2 Y2 ...`: one finger drawn through the points over S seconds at an even
// speed, one move a frame; `trace-stroke N [reverse] [S]`: the same along stroke N's median
// (from 0) on the open character card.
void addTraceCommands(ScriptDriver& driver);
