#pragma once

class ScriptDriver;

// `memory`: what the pictures and the process cost now: live textures and their decoded bytes,
// the entries of the texture and sprite-frame caches, and the resident set.
void addMemoryCommands(ScriptDriver& driver);
