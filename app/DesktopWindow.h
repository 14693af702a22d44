#pragma once

class Application;

// Opens a window of the frame's aspect and plays the game in it until it is closed or the game
// ends. The mouse is the finger; Escape is the back key and F1 the menu key.
int runWindow(Application& app);
