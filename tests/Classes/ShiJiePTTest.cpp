/*
 * Plays a ten-piece jigsaw by simulated touch: character tiles in a scrolling strip are dragged
 * onto spots on a region's board. Tiles and spots are shuffled apart, and the slot number, 0 to 9,
 * ties a tile to its spot and both to the region's character data. The helpers build on that: the
 * slot gives the tile, the strip is scrolled until the tile is in reach, and the drag then starts
 * downwards and ends on the spot. The tests cover the drop rules, buying a missing tile, the
 * report to the server and the ways back to the map.
 */
#include <gtest/gtest.h>

#include "GameScene/FixedText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "kit/ShownScreen.h"
#include "support/ExitWalker.h"
#include "support/ScreenTestEnv.h"
#include "world/ShiJieBuy.h"
#include "world/ShiJiePT.h"
#include "world/WorldRules.h"

using namespace engine;

// Three numberings meet here: a tile's position in the strip, a spot's position on the board and
// the slot both stand for. Mixing them up still compiles, since they are plain ints from 0 to 9,
// so helpers taking a spot k go through tileFor() before touching the strip.
class ShiJiePTTest : public ScreenTestEnv {
  protected:
    // Region r's first word set, all owned unless `unowned` names a slot.
    ShiJiePT* openJigsaw(int r = 0, int unowned = -1) {
        // The region's data has to be in place before Go(), because the screen is built from it.
        // All ten slots are rewritten, so a slot bought by an earlier case is back to what
        // `unowned` asks for.
        GameData* data = GameData::SharedGameData();
        data->world->regionIndex = r;
        WorldRegion& region = data->regions[r];
        world::readRegionNames(r, region);
        for (int i = 0; i < 10; ++i) {
            // Character ids run on from region to region: region 0 holds 1 to 10 here, region 4
            // holds 401 to 410.
            region.slotCharId[i] = r * 100 + 1 + i;
            copyFixed(region.slotPictures[i], world::characterPicture(region.charNames[i]));
            region.slotState[i] = i == unowned ? 0 : 1;
        }
        SceneManager::SharedSceneManager()->Go(Screen::ShiJiePT);
        // The wait lets the change of screen finish. The cast then gives null if another screen is
        // showing, which the caller can assert on.
        advance(1.5);
        return dynamic_cast<ShiJiePT*>(kit::shownScreen());
    }
    TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }
    Vec2 tileAt(ShiJiePT* pt, int tile) {
        // Strip children are tagged with their strip position. The world position depends on how
        // far the strip is scrolled, so it must be read again after each scroll.
        Node* t = pt->strip()->getChildByTag(tile);
        EXPECT_NE(t, nullptr);
        return t ? t->convertToWorldSpace(
                       {t->getContentSize().width / 2, t->getContentSize().height / 2})
                 : Vec2();
    }
    // A finger from `from` through `path`, one move a frame, lifted at the last point.
    void drag(const Vec2& from, const std::vector<Vec2>& path) {
        // The step after the press and after each move gives the screen a frame to react, so a
        // threshold crossed by one point is acted on before the next point arrives.
        touches()->touchesBegan({{0, from}});
        step();
        for (const Vec2& p : path) {
            touches()->touchesMoved({{0, p}});
            step();
        }
        touches()->touchesEnded({{0, path.empty() ? from : path.back()}});
        step();
    }
    // The strip position of the tile that belongs on spot k.
    int tileFor(ShiJiePT* pt, int k) {
        // Matches by slot, as both orders are shuffled: if spot 0 stands for slot 7, the answer is
        // the strip position whose tile has slot 7. Gives -1 if there is none.
        for (int i = 0; i < 10; ++i)
            if (pt->tileSlot(i) == pt->spotSlot(k)) return i;
        return -1;
    }
    // Slides the strip sideways, as a finger would, until the tile is in view.
    void bringIntoView(ShiJiePT* pt, int tile) {
        float x = tileAt(pt, tile).x;
        // A tile already between these limits is left alone, so no needless scroll is made.
        if (x > 45 && x < 215) return;
        Vec2 from(130, 440);
        // The strip follows the finger, so moving it by 130 - x brings the tile to x = 130. A tile
        // at x = 300 gives dx = -170, and the finger goes from 130 to -40 in three equal moves.
        // The height stays at 440, so the gesture cannot turn into a tile drag, which needs a
        // downward move.
        float dx = 130 - x;
        drag(from, {from + Vec2(dx / 3, 0), from + Vec2(2 * dx / 3, 0), from + Vec2(dx, 0)});
    }
    // Drops the matching tile at the spot's centre plus `offset`. The tile must still be in the
    // strip. The start point is read after bringIntoView(), since scrolling moves the tile.
    void dragToSpot(ShiJiePT* pt, int k, const Vec2& offset = {}) {
        bringIntoView(pt, tileFor(pt, k));
        Vec2 from = tileAt(pt, tileFor(pt, k));
        Vec2 to = pt->spotCentre(k) + offset;
        // The first move goes 25 units down, past the 20 at which a drag starts. Without it the
        // gesture could be taken as a scroll of the strip.
        drag(from, {from + Vec2(0, -25), (from + to) / 2, to});
    }
    // Counts the tags 0 to 9 still found in the strip; each comparison adds 1 or 0.
    int tilesLeft(ShiJiePT* pt) {
        int n = 0;
        for (int i = 0; i < 10; ++i) n += pt->strip()->getChildByTag(i) != nullptr;
        return n;
    }
    std::string lastEffect() const {
        // Walks the requests from newest to oldest and skips other kinds, so music asked for after
        // the effect does not hide it.
        const auto& asked = AudioEngine::getInstance()->requests();
        for (auto it = asked.rbegin(); it != asked.rend(); ++it)
            if (it->kind == "effect") return it->name;
        return "";
    }
    RoleData* role() { return GameData::SharedGameData()->role; }
};

TEST_F(ShiJiePTTest, EachSpotSpeaksItsCharacterAndTheTilesAreAShuffle) {
    ShiJiePT* pt = openJigsaw();
    ASSERT_NE(pt, nullptr);
    bool tiles[10] = {}, spots[10] = {};
    for (int i = 0; i < 10; ++i) {
        // Ten slots mark ten flags in each array. A slot dealt twice would leave another flag
        // unset, so the check below proves that both orders hold each slot exactly once.
        tiles[pt->tileSlot(i)] = spots[pt->spotSlot(i)] = true;
        // Spot tags run from 10 to 19, clear of the strip positions 0 to 9 used as tile tags.
        EXPECT_EQ(pt->spot(i)->getTag(), 10 + i);
    }
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(tiles[i] && spots[i]);
    EXPECT_TRUE(pt->widget("pt_yp_bj01")->isVisible());
    // The other regions' boards are not kept at all, nor their pictures.
    EXPECT_EQ(pt->widget("pt_yp_bj02"), nullptr);
    // A widget that was dropped is looked up as null, which is stricter than being hidden.
    EXPECT_EQ(pt->widget("pt_yp_02_01"), nullptr);
    tapNode(pt->spot(3));
    // The sound goes by the slot behind the spot, not by the spot's own index, so the name is
    // found through spotSlot().
    const char* name = GameData::SharedGameData()->regions[0].charNames[pt->spotSlot(3)];
    EXPECT_EQ(lastEffect(), std::string("shizi/") + name + ".ogg");
    EXPECT_NE(pt->getChildByName("pt_yp_boyin"), nullptr);
    // The speaking sign removes itself; 1.3 s is enough for it to be gone.
    advance(1.3);
    EXPECT_EQ(pt->getChildByName("pt_yp_boyin"), nullptr);
}

TEST_F(ShiJiePTTest, ADropMatchesOnlyStrictlyWithinSixteenUnits) {
    struct Case {
        Vec2 offset;
        bool placed;
    };
    // The limit holds for each axis apart, not for the straight distance: (15.5, -15.5) is about
    // 21.9 units away and still matches, while (16, 0) is nearer but fails because 16 itself is
    // outside.
    const Case cases[] = {{{0, 0}, true},    {{15.5f, -15.5f}, true}, {{16, 0}, false},
                          {{0, -16}, false}, {{-16, 16}, false},      {{40, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
        ShiJiePT* pt = openJigsaw();
        // The strip position is noted before the drop, as it is needed afterwards to ask whether
        // the tile has gone.
        int tile = tileFor(pt, 0);
        dragToSpot(pt, 0, c.offset);
        EXPECT_FALSE(pt->isDragging());
        // The dragged picture must go whether or not the drop matched, or it would be left lying
        // on the board.
        EXPECT_EQ(pt->getChildByTag(ShiJiePT::kDragTag), nullptr);
        // A match takes the tile out of the strip and hides its spot; a miss leaves both as they
        // were.
        EXPECT_EQ(pt->strip()->getChildByTag(tile) == nullptr, c.placed);
        EXPECT_EQ(pt->spot(0)->isVisible(), !c.placed);
        if (!c.placed) {
            // A drag dims the tile left in the strip, so a miss has to bring it back to full
            // opacity.
            EXPECT_EQ(pt->strip()->getChildByTag(tile)->getOpacity(), 255);
        }
    }
}

TEST_F(ShiJiePTTest, ATileOnAnotherCharactersSpotGoesBack) {
    ShiJiePT* pt = openJigsaw();
    int tile = tileFor(pt, 0);
    int other = tileFor(pt, 1);
    bringIntoView(pt, other);
    Vec2 from = tileAt(pt, other);
    // The drop is dead centre on spot 0, so distance cannot be the reason for the refusal: only
    // the slot differs.
    Vec2 to = pt->spotCentre(0);
    drag(from, {from + Vec2(0, -30), to});
    EXPECT_NE(pt->strip()->getChildByTag(other), nullptr);
    // The tile that does belong on spot 0 must not be taken in place of the one dropped.
    EXPECT_NE(pt->strip()->getChildByTag(tile), nullptr);
    EXPECT_TRUE(pt->spot(0)->isVisible());
}

TEST_F(ShiJiePTTest, ADragStartsPastTwentyUnitsDownAndSidewaysMovesScrollTheStrip) {
    struct Case {
        float down;
        bool drags;
    };
    // The limit is strict: 20 units down is not yet a drag, 20.5 is.
    for (Case c : {Case{20, false}, Case{20.5f, true}}) {
        SCOPED_TRACE(c.down);
        ShiJiePT* pt = openJigsaw();
        Vec2 from = tileAt(pt, 2);
        touches()->touchesBegan({{0, from}});
        // Heights grow upwards, so subtracting from y moves the finger down.
        touches()->touchesMoved({{0, from - Vec2(0, c.down)}});
        step();
        EXPECT_EQ(pt->isDragging(), c.drags);
        // While dragging, a second node tagged kDragTag stands on the screen itself, and the tile
        // in the strip stays where it was, only dimmed.
        EXPECT_EQ(pt->getChildByTag(ShiJiePT::kDragTag) != nullptr, c.drags);
        if (c.drags) {
            EXPECT_EQ(pt->strip()->getChildByTag(2)->getOpacity(), ShiJiePT::kDimmed);
        }
        touches()->touchesEnded({{0, from - Vec2(0, c.down)}});
        step();
        EXPECT_FALSE(pt->isDragging());
    }
    ShiJiePT* pt = openJigsaw();
    float before = pt->strip()->getInnerContainer()->getPositionX();
    Vec2 from = tileAt(pt, 3);
    // The finger drifts 6 units down in all, far below the limit, so the strip keeps the gesture.
    drag(from, {from + Vec2(-10, 0), from + Vec2(-30, -4), from + Vec2(-60, -6)});
    // The strip moves one for one with the finger: the last point is 60 left of the first, so the
    // container ends 60 further left.
    EXPECT_FLOAT_EQ(pt->strip()->getInnerContainer()->getPositionX(), before - 60);
    EXPECT_FALSE(pt->isDragging());
    EXPECT_EQ(tilesLeft(pt), 10);
}

TEST_F(ShiJiePTTest, APlacedTileSpeaksAndTheRestSlideLeft) {
    ShiJiePT* pt = openJigsaw();
    int tile = tileFor(pt, 5);
    // Position 9 has no right neighbour, so there is nothing to compare. The neighbour's place is
    // taken before the drag, while the gap has not yet closed.
    Vec2 next = tile < 9 ? pt->strip()->getChildByTag(tile + 1)->getPosition() : Vec2();
    dragToSpot(pt, 5);
    // A placed tile leaves the strip for the root panel under a tag built from its old strip
    // position, and sits exactly on the spot's centre.
    Node* placed = pt->widget("ShiJiePT_root")->getChildByTag(ShiJiePT::kPlacedTagBase + tile);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), pt->spotCentre(5));
    // Gives the remaining tiles time to slide into the gap.
    advance(0.6);
    if (tile < 9) {
        // The neighbour moves by exactly one tile spacing to the left.
        EXPECT_FLOAT_EQ(pt->strip()->getChildByTag(tile + 1)->getPositionX(),
                        next.x - ShiJiePT::kTileSpacing);
    }
    tapNode(placed);
    const char* name = GameData::SharedGameData()->regions[0].charNames[pt->spotSlot(5)];
    EXPECT_EQ(lastEffect(), std::string("shizi/") + name + ".ogg");
}

TEST_F(ShiJiePTTest, TheLastTileReportsThePuzzleAndTheProgressOnlyMovesForward) {
    struct Case {
        int region;
        const char* before;
        const char* after;
    };
    // Finishing region r stands for progress pt100(r + 1). Region 1 gives pt1002, which is behind
    // pt1003, so the old value stays; region 4 gives pt1005 and replaces it.
    const Case cases[] = {{0, "pt1000", "pt1001"},
                          {1, "pt1003", "pt1003"},
                          {4, "pt1003", "pt1005"},
                          {0, "", "pt1001"}};
    // The sent requests pile up over the cases, so the expected total grows by one for each
    // finished puzzle.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.region) + " " + c.before);
        copyFixed(role()->puzzleProgress, c.before);
        ShiJiePT* pt = openJigsaw(c.region);
        for (int k = 0; k < 10; ++k) {
            dragToSpot(pt, k);
            // Lets the strip close up before the next tile's place is read.
            advance(0.6);
        }
        EXPECT_EQ(pt->strip(), nullptr);  // emptied, then taken away
        EXPECT_STREQ(role()->puzzleProgress, c.after);
        // The increment is part of the check: one puzzle sends one report, not one per tile.
        ASSERT_EQ(net->sent().size(), ++sent);
        // Every tile placed at the first try.
        std::string tiles;
        // Entries run by character id, not in the order of placing. Region 4 gives
        // "401-1-0,402-1-0," and so on up to "410-1-0,", with a comma after the last one too.
        for (int i = 1; i <= 10; ++i) tiles += std::to_string(c.region * 100 + i) + "-1-0,";
        EXPECT_EQ(sentBody(sent - 1),
                  "[{\"id\":\"2121\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"pt100" +
                      std::to_string(c.region + 1) + "\",\"p3\":\"1\",\"p4\":\"" + tiles +
                      "\",\"tt\":\"T\"}]\n");
        // The way back is hidden while the report awaits its answer.
        EXPECT_FALSE(pt->widget("ptback")->isVisible());
        // Answered so that no open request is carried into the next case.
        answer("{\"id\":\"2121\",\"p1\":\"1\",\"p5\":\"0\"}");
    }
}

TEST_F(ShiJiePTTest, ARiseInLearnedCharactersIsCelebratedAndEqualOneIsNot) {
    // The count starts at 3, so an answer of 10 is a rise and an answer of 3 is not.
    for (int count : {10, 3}) {
        SCOPED_TRACE(count);
        role()->shiziliang = 3;
        // The first pass leaves 5 here; without the reset the second pass would see it and fail.
        GameData::SharedGameData()->play->attrType = 0;
        ShiJiePT* pt = openJigsaw();
        for (int k = 0; k < 10; ++k) dragToSpot(pt, k);
        answer("{\"id\":\"2121\",\"p1\":\"1\",\"p5\":\"" + std::to_string(count) + "\"}");
        // The old count is kept before the new one is stored, as the growth box shows both.
        EXPECT_EQ(GameData::SharedGameData()->play->attrBefore, 3);
        EXPECT_EQ(role()->shiziliang, count);
        // Type 5 is set on a rise alone; otherwise the field keeps its 0.
        EXPECT_EQ(GameData::SharedGameData()->play->attrType, count > 3 ? 5 : 0);
        Node* done = pt->widget("ShiJiePT_root")->getChildByName("wancheng_dh");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->describePicture(), "pt_huoshan_wcdh01.png");
        bool growth = false;
        for (Node* c : pt->getChildren()) growth |= c->typeName() == "ShuXingUp";
        // The growth box must wait for the completion animation, so it may not be there yet.
        EXPECT_FALSE(growth);
        advance(1.6);
        EXPECT_EQ(done->describePicture(), "pt_huoshan_wcdh03.png");
        // After the animation, the growth of the learned characters when they rose.
        for (Node* c : pt->getChildren()) growth |= c->typeName() == "ShuXingUp";
        EXPECT_EQ(growth, count > 3);
        // The growth box keeps touches from what lies under it, so it has to go before wcback can
        // be tapped.
        for (Node* c : pt->getChildren()) {
            if (c->typeName() == "ShuXingUp") {
                c->removeFromParent();
                // Removing a child changes the list being walked, so the loop must end here.
                break;
            }
        }
        // Set to 1 so that the clearing shows: leaving a finished puzzle drops the region's cached
        // mark, while leaving by ptback keeps it.
        GameData::SharedGameData()->world->regionCached[0] = 1;
        tapNode(pt->widget("ShiJiePT_root")->getChildByName("wcback"));
        advance(1.5);
        EXPECT_EQ(screenName(), "ShiJieEnter");
        EXPECT_EQ(GameData::SharedGameData()->world->regionCached[0], 0);
    }
}

TEST_F(ShiJiePTTest, AFailedReportIsOfferedAgainAndStillLeavesAWayBackToTheMap) {
    ShiJiePT* pt = openJigsaw();
    for (int k = 0; k < 10; ++k) dragToSpot(pt, k);
    // Kept to show that a retry sends the very same text, with the same answers in it.
    const std::string body = net->sent().back().body;
    ASSERT_TRUE(net->failOldest());
    step();
    // The completion animation belongs to a delivered report and may not start on a failure.
    EXPECT_EQ(named("wancheng_dh"), nullptr);
    EXPECT_EQ(lastMessage(), "网络不太好，再试一次");
    tapNode(named("messagebox_yes"));
    EXPECT_EQ(net->sent().back().body, body);
    // A report that times out leads to the same question as one that fails; this time it is
    // declined, and that must still lead to the map.
    ASSERT_TRUE(net->timeOutOldest());
    step();
    tapNode(named("messagebox_no"));
    advance(1.5);
    EXPECT_EQ(screenName(), "ShiJieEnter");
}

TEST_F(ShiJiePTTest, TheCompletionsWayBackIsDrawnAboveItsSkyAndTheBackKeyTakesIt) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "button");
        ShiJiePT* pt = openJigsaw();
        for (int k = 0; k < 10; ++k) dragToSpot(pt, k);
        answer("{\"id\":\"2121\",\"p1\":\"1\",\"p5\":\"0\"}");
        // Waits until the completion animation is over.
        advance(1.6);
        Node* back = named("wcback");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(exitwalk::drawnOnTop(back));
        if (key)
            Director::getInstance()->getKeyDispatcher()->dispatchBack();
        else
            tapNode(back);
        advance(1.5);
        EXPECT_EQ(screenName(), "ShiJieEnter");
    }
}

TEST_F(ShiJiePTTest, AQuestionMarkOpensThePurchaseBoxAndABoughtOneCanBeDragged) {
    ShiJiePT* pt = openJigsaw(0, 4);
    // The purchase is about slot 4, but the strip is addressed by position, so the position is
    // searched for first.
    int tile = -1;
    for (int i = 0; i < 10; ++i)
        if (pt->tileSlot(i) == 4) tile = i;
    bringIntoView(pt, tile);
    Node* mark = pt->strip()->getChildByTag(tile);
    EXPECT_EQ(mark->describePicture(), "ShiJiePT_1/pt_wenhao.png");
    Vec2 markAt = mark->getPosition();
    tapNode(mark);
    GameData* data = GameData::SharedGameData();
    // The purchase box is told two numbers: the strip position to redraw and the slot being
    // bought. They differ whenever the shuffle has moved the tile.
    EXPECT_EQ(data->worldBuyTag, tile);
    EXPECT_EQ(data->worldBuyValue, 4);
    // Origin 0 and selection -1 mark a purchase from the jigsaw; the character library uses origin
    // 1 and a real selection.
    EXPECT_EQ(data->overlayOrigin, 0);
    EXPECT_EQ(data->world->buySelection, -1);
    EXPECT_NE(dynamic_cast<ShiJieBuy*>(pt->getChildren().back()), nullptr);
    EXPECT_TRUE(Director::getInstance()->isPaused());

    // Stands in for a completed purchase: it reads worldBuyTag, sets the slot as owned and shows
    // the tile's owned picture in the same place.
    ShuaXin();
    Node* bought = pt->strip()->getChildByTag(tile);
    EXPECT_EQ(bought->describePicture(), "ShiJiePT_1/pt_hanzilan.png");
    EXPECT_EQ(bought->getPosition(), markAt);
    EXPECT_EQ(data->regions[0].slotState[4], 1);
    pt->getChildren().back()->removeFromParent();
    // Opening the box paused the director, and removing it by hand does not resume it. Without
    // this the drag below would run on a paused screen.
    Director::getInstance()->resume();
    // Ends because each slot has a spot.
    int k = 0;
    while (pt->spotSlot(k) != 4) ++k;
    dragToSpot(pt, k);
    EXPECT_EQ(pt->strip()->getChildByTag(tile), nullptr);
}

TEST_F(ShiJiePTTest, APuzzleOfOnlyQuestionMarksSaysHowTilesAreHadAndCanBeLeft) {
    GameData* data = GameData::SharedGameData();
    data->role->fruit = 0;
    // openJigsaw() can leave out one slot at most, so the region is filled by hand here, with
    // nothing owned.
    for (int i = 0; i < 10; ++i) data->regions[0].slotState[i] = 0;
    data->world->regionIndex = 0;
    world::readRegionNames(0, data->regions[0]);
    for (int i = 0; i < 10; ++i) data->regions[0].slotCharId[i] = 1 + i;
    SceneManager::SharedSceneManager()->Go(Screen::ShiJiePT);
    advance(1.5);
    ASSERT_NE(dynamic_cast<ShiJiePT*>(kit::shownScreen()), nullptr);
    EXPECT_EQ(lastMessage(), kNothingOwnedText);
    ASSERT_NE(named("messagebox_ok"), nullptr);
    // The message has to be closed first; the way back is tapped after it.
    tapNode(named("messagebox_ok"));
    EXPECT_EQ(named("messagebox_ok"), nullptr);
    tapNode(named("ptback"));
    advance(1.5);
    EXPECT_EQ(screenName(), "ShiJieEnter");
}

TEST_F(ShiJiePTTest, APuzzleWithATileOfItsOwnSaysNothing) {
    // Nine of ten tiles are owned, so the hint for an empty puzzle must stay away.
    openJigsaw(0, 4);
    EXPECT_EQ(lastMessage(), "");
}

TEST_F(ShiJiePTTest, TheReportTellsWhichTilesWereMissedOrBought) {
    ShiJiePT* pt = openJigsaw(0, 4);
    // Slot 2's tile dropped first on another spot, then on its own; slot 4's tile bought.
    int k2 = 0;
    while (pt->spotSlot(k2) != 2) ++k2;
    // The next spot, wrapping from 9 to 0. It stands for another slot, so the drop there counts as
    // a miss.
    int wrongSpot = (k2 + 1) % 10;
    int tile = tileFor(pt, k2);
    bringIntoView(pt, tile);
    Vec2 from = tileAt(pt, tile);
    Vec2 to = pt->spotCentre(wrongSpot);
    drag(from, {from + Vec2(0, -30), to});
    ASSERT_NE(pt->strip()->getChildByTag(tile), nullptr);
    // Dropped nowhere near a spot: no miss.
    int k3 = 0;
    while (pt->spotSlot(k3) != 3) ++k3;
    bringIntoView(pt, tileFor(pt, k3));
    Vec2 from3 = tileAt(pt, tileFor(pt, k3));
    // The tile is let go 60 units below its start. A drop that hits no spot must leave the later
    // placing a first try.
    drag(from3, {from3 + Vec2(0, -30), from3 + Vec2(0, -60)});
    int bought = -1;
    for (int i = 0; i < 10; ++i)
        if (pt->tileSlot(i) == 4) bought = i;
    bringIntoView(pt, bought);
    // Buying goes the same way as in play: the tap sets worldBuyTag and opens the box, and
    // ShuaXin() then hands over the tile.
    tapNode(pt->strip()->getChildByTag(bought));
    ShuaXin();
    pt->getChildren().back()->removeFromParent();
    Director::getInstance()->resume();
    for (int k = 0; k < 10; ++k) {
        dragToSpot(pt, k);
        advance(0.6);
    }
    std::vector<protocol::CharacterAnswer> want;
    for (int slot = 0; slot < 10; ++slot) {
        protocol::AnswerKind kind = slot == 2   ? protocol::AnswerKind::AfterMiss
                                    : slot == 4 ? protocol::AnswerKind::Bought
                                                : protocol::AnswerKind::FirstTry;
        // In region 0 the character id is slot + 1, so slot 2 is reported as 3. The list runs by
        // slot, however the tiles were shuffled or placed.
        want.push_back({slot + 1, kind, 0});
    }
    EXPECT_EQ(pt->tileAnswers(), want);
    ASSERT_FALSE(net->sent().empty());
    // This compares with the writer's own output; the literal text of the entries is checked in
    // the test of the last tile.
    EXPECT_NE(
        sentBody(net->sent().size() - 1).find("\"p4\":\"" + protocol::writeAnswers(want) + "\""),
        std::string::npos);
}

TEST_F(ShiJiePTTest, BackKeepsTheRegionForTheNextEntry) {
    ShiJiePT* pt = openJigsaw();
    // The back key does not leave an unfinished puzzle; the ptback button does.
    pt->keyBackClicked();
    EXPECT_EQ(screenName(), "ShiJiePT");
    tapNode(pt->widget("ptback"));
    advance(1.5);
    EXPECT_EQ(screenName(), "ShiJieEnter");
    // Leaving unfinished keeps the cached mark at 1, unlike the way back after a completed puzzle.
    EXPECT_EQ(GameData::SharedGameData()->world->regionCached[0], 1);
}
