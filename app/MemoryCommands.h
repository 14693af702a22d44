#pragma once

class ScriptDriver;

// `memory`: what the pictures and the process cost now: live textures and their decoded bytes,
// the entries of the texture and sprite-frame caches, the resident set, and what malloc has in
// use and holds free.
void addMemoryCommands(ScriptDriver& driver);
