#pragma once

class Application;

// Opens a window of the frame's aspect, fitted to the desktop, and plays the game in it at 60
// frames a second until it is closed or the game ends. Drawing goes through SDL's renderer
// (accelerated with vsync where there is one, SDL's software renderer otherwise); input is
// engine::SdlInput's (mouse and fingers as touches, Escape and F1 as the device keys, typing
// into edit boxes, minimise and restore as background and foreground).
int runWindow(Application& app);
