#pragma once

class ScriptDriver;
struct Options;

// The Java side as a script sees it: `java-login TEXT` and `java-version TEXT` call the entry
// points with the rest of the line as it is; `platform` lists the calls the game made out.
void addPlatformCommands(ScriptDriver& driver);

// The Java side for this run: the JVM the game was loaded into, else the manual side with
// --manual-platform, else the desktop stand-in signing with the --platform-secret file.
void installPlatformSide(const Options& options);
