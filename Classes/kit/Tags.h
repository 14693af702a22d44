#pragma once

// The numbers screens and boxes share: the touch priority of everything modal, the tags by
// which one screen finds another's node, and the z orders boxes are added at. A value that only
// one screen uses stays in that screen.
namespace kit {

// Boxes, overlays and screens that take single touches go ahead of every menu (menus take
// -128), so nothing under them reacts. The message box (-200) is ahead of these.
constexpr int kAheadOfMenus = -129;

namespace tag {
// The busy overlay GameHttp puts on the shown scene while a request is out.
constexpr int kBusyOverlay = 3000;
// The status bar (MainMenuScene) on the hub, the chapter map and the checkpoint list; the
// purchase dialog finds it by this tag to refresh it.
constexpr int kStatusBar = 4567;
// The purchase dialog's fruit form when it replaces the happiness form.
constexpr int kReplacementBox = 7000;
}  // namespace tag

namespace z {
// The busy overlay, on the scene.
constexpr int kBusyOverlay = 20;
// The status bar on its screen.
constexpr int kStatusBar = 2;
// A box added to its screen (the eye-rest reminder, and what the driver's `open` adds).
constexpr int kBox = 3000;
// The spoken intro over the sign-in screen.
constexpr int kIntro = 4000;
// The purchase dialog's fruit form when it replaces the happiness form, on the scene.
constexpr int kReplacementBox = 7000;
}  // namespace z

}  // namespace kit
