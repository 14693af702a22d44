#pragma once

class Application;
struct SDL_Renderer;
struct SDL_Window;

// Opens a window of the frame's aspect, fitted to the desktop, and plays the game in it at 60
// frames a second until it is closed or the game ends. Drawing goes through SDL's renderer
// (createWindowRenderer); input is
// engine::SdlInput's (mouse and fingers as touches, Escape and F1 as the device keys, typing
// into edit boxes, minimise and restore as background and foreground).
int runWindow(Application& app);

// The window's SDL renderer: accelerated with vsync where there is a GPU, SDL's software renderer
// drawing straight into the window otherwise (or when no accelerated one can be made).
SDL_Renderer* createWindowRenderer(SDL_Window* window);
