#pragma once

// The ids the router stores in GameData.sceneId when it shows a screen; screens without an id
// leave the last one in place. Boxes read it to know which screen they cover.
namespace kit::scene {
constexpr int kNone = 0;
constexpr int kLogo = 1;
constexpr int kMenu = 2;
constexpr int kBigCheckPoints = 10;
constexpr int kSmallCheckPoints = 11;
constexpr int kGame7 = 18;
constexpr int kGame8 = 19;
constexpr int kRoleSele = 21;
constexpr int kQinZi1 = 23;
}  // namespace kit::scene

// What GameData.overlayOrigin holds: where a box was opened from, which tells it where to go
// back. Two boxes read it, each with its own values.
namespace kit::origin {
// The arena's pause box (KuangChangPause): the list its drill goes back to.
constexpr int kReactionList = 1;
constexpr int kMemoryList = 2;
// The world's purchase box (ShiJieBuy): the screen it refreshes after a purchase.
constexpr int kJigsaw = 0;
constexpr int kLibrary = 1;
}  // namespace kit::origin
