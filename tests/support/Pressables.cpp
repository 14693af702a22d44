/*
 * Lists what can be pressed in a node tree and probes whether touches near each item reach it. The
 * walk stores with each item a function that asks its own container which node a point selects.
 * The fault check samples points in the enlarged touch area, calls that function, and excuses
 * points that another item's art has an equal or better claim to. A separate table opens screens
 * through the scene manager.
 */
#include "support/Pressables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/core/TouchArea.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

// Adds the widgets below a node before the node itself. A widget that takes no touches is left
// out, but its visible children are still searched.
void collectWidgets(ui::TouchGroup* group, Node* node, std::vector<Pressable>& out) {
    for (Node* c : node->getChildren()) {
        if (c->isVisible()) collectWidgets(group, c, out);
    }
    auto* w = dynamic_cast<ui::Widget*>(node);
    if (!w || !w->canTakeTouches()) return;
    Rect art = worldBounds(*w);
    // Scrolled out of its clipping view: not pressable now.
    if (!w->clippingParentAreaContainPoint({art.midX(), art.midY()})) return;
    // The stored function keeps a raw pointer to the group, so an entry may be used only while the
    // node tree is alive.
    out.push_back(
        {w, w->getName(), art, [group](const Vec2& p) -> Node* { return group->widgetAt(p); }});
}

// Walks the tree depth first. An invisible node ends the walk for its whole subtree, whatever the
// flags of its children.
void collect(Node* node, std::vector<Pressable>& out) {
    if (!node->isVisible()) return;
    // A node that picks among its own parts: each part it names, as it picks them.
    if (auto* own = dynamic_cast<const PressTargets*>(node)) {
        for (Node* part : own->pressTargets()) {
            if (!part || !part->isVisible()) continue;
            bool shown = true;
            // A part may sit several levels below its owner, so one hidden node in between hides
            // it too. The owner itself was checked on entry.
            for (Node* n = part->getParent(); n && n != node; n = n->getParent())
                shown = shown && n->isVisible();
            if (!shown) continue;
            out.push_back({part, part->getName(), worldBounds(*part),
                           [own](const Vec2& p) -> Node* { return own->pressTargetAt(p); }});
        }
    }
    // A touch group is handled wholly by the widget walk, and returning here keeps its subtree
    // from being visited again as plain nodes. A group with touch disabled contributes nothing.
    if (auto* group = dynamic_cast<ui::TouchGroup*>(node)) {
        if (group->isTouchEnabled()) collectWidgets(group, group->getRootWidget(), out);
        return;
    }
    if (auto* menu = dynamic_cast<Menu*>(node)) {
        // Leaves out the items of a disabled menu even if they are enabled themselves.
        if (!menu->isEnabled()) return;
        for (Node* c : menu->getChildren()) {
            auto* item = dynamic_cast<MenuItem*>(c);
            if (!item || !item->isVisible() || !item->isEnabled()) continue;
            out.push_back({item, item->getName(), worldBounds(*item),
                           [menu](const Vec2& p) -> Node* { return menu->itemAt(p); }});
        }
        return;
    }
    for (Node* c : node->getChildren()) collect(c, out);
}

// Distance from a point to the nearest edge of a rectangle, 0 inside it. For x 10 to 50 and y 10
// to 30, the point (53, 34) gives dx 3 and dy 4, so 5.
float distanceTo(const Rect& r, const Vec2& p) {
    float dx = std::max({r.minX() - p.x, 0.0f, p.x - r.maxX()});
    float dy = std::max({r.minY() - p.y, 0.0f, p.y - r.maxY()});
    return std::hypot(dx, dy);
}

}  // namespace

std::vector<Pressable> pressablesUnder(Node* root) {
    std::vector<Pressable> out;
    if (root) collect(root, out);
    return out;
}

std::vector<std::string> touchAreaFaults(Node* root, float minimum) {
    std::vector<Pressable> all = pressablesUnder(root);
    Size win = Director::getInstance()->getWinSize();
    Rect screen(0, 0, win.width, win.height);
    std::vector<std::string> faults;
    for (const Pressable& p : all) {
        Rect area = grownTouchArea(p.art, minimum);
        // Nine points are tried: the centre, edge middles and corners, pulled in by half a unit so
        // that none lies exactly on the area's border.
        const float in = 0.5f;
        const float xs[] = {area.minX() + in, area.midX(), area.maxX() - in};
        const float ys[] = {area.minY() + in, area.midY(), area.maxY() - in};
        for (float x : xs) {
            for (float y : ys) {
                Vec2 q(x, y);
                // Part of the grown area may hang over the edge of the screen, where no finger can
                // reach.
                if (!screen.contains(q)) continue;
                Node* taker = p.pick(q);
                if (taker == p.node) continue;
                // A neighbour may claim what lies on or nearer to its own art.
                float mine = distanceTo(p.art, q);
                // Inside the item's own art the distance is 0, so only a taker whose art also
                // covers the point is excused. Outside it, with this art 6 away, a taker 4 away is
                // fine, while one 9 away goes on to the next test.
                if (taker && distanceTo(worldBounds(*taker), q) <= mine) continue;
                // Also excuses the point when some other listed item is as near, even if nothing
                // took the touch or the taker was a different node.
                bool claimed = std::any_of(all.begin(), all.end(), [&](const Pressable& o) {
                    return o.node != p.node && distanceTo(o.art, q) <= mine;
                });
                if (claimed) continue;
                char line[160];
                std::snprintf(line, sizeof line, "%s (%gx%g at %g,%g) not pressed at %g,%g",
                              p.name.c_str(), p.art.size.width, p.art.size.height, p.art.origin.x,
                              p.art.origin.y, x, y);
                faults.emplace_back(line);
            }
        }
    }
    return faults;
}

const std::vector<WalkedScreen>& screensPastTheHub() {
    // Built on the first call and shared afterwards. The entries only hold functions, so no screen
    // opens until a test calls one.
    static const std::vector<WalkedScreen> screens = {
        {"BigCheckPoints", [] { SceneManager::SharedSceneManager()->Go(Screen::BigCheckPoints); }},
        {"SmallCheckPoints",
         [] { SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints); }},
        {"KuangChangList", [] { SceneManager::SharedSceneManager()->Go(Screen::KuangChangList); }},
        {"KuangChangListjy",
         [] { SceneManager::SharedSceneManager()->Go(Screen::KuangChangListjy); }},
        {"qinzilist", [] { SceneManager::SharedSceneManager()->Go(Screen::QinZiList); }},
        {"ShiJieEnter", [] { SceneManager::SharedSceneManager()->Go(Screen::ShiJieEnter); }},
        {"GameScene7", [] { SceneManager::SharedSceneManager()->Go(Screen::Game7); }},
        {"GameScene8", [] { SceneManager::SharedSceneManager()->Go(Screen::Game8); }},
        {"KuangChang", [] { SceneManager::SharedSceneManager()->Go(Screen::KuangChang); }},
        {"KuangChang2", [] { SceneManager::SharedSceneManager()->Go(Screen::KuangChang2); }},
        {"KuangChang3", [] { SceneManager::SharedSceneManager()->Go(Screen::KuangChang3); }},
        {"KuangChang4", [] { SceneManager::SharedSceneManager()->Go(Screen::KuangChang4); }},
        {"ShuErTe", [] { SceneManager::SharedSceneManager()->Go(Screen::ShuErTe); }},
        {"QinZi_Scene1",
         [] {
             // The game id must be in the shared play data before the router is asked for this
             // screen.
             GameData::SharedGameData()->play->gameId = 4001;
             SceneManager::SharedSceneManager()->Go(Screen::QinZi1);
         }},
        {"ShiJiePT", [] { SceneManager::SharedSceneManager()->Go(Screen::ShiJiePT); }},
        {"ShiJieRepeat", [] { SceneManager::SharedSceneManager()->Go(Screen::ShiJieRepeat); }},
        {"ShiJieWords", [] { SceneManager::SharedSceneManager()->Go(Screen::ShiJieWords); }},
    };
    return screens;
}
