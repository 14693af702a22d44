/*
 * Tests the card that shows how a character is written and lets a child trace it. Stroke data is
 * parsed into a library, StrokeArt draws it, and the card plays the strokes in order and then
 * judges a finger's path against the expected stroke. Most tests build that path from the stroke's
 * own median, bent in a chosen way, and feed it through the touch dispatcher as a real finger
 * would. Misses add up over a tracing and decide the grade, which is sent as request 2132 when the
 * card closes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "support/ScreenTestEnv.h"
#include "writing/CharacterCard.h"
#include "writing/StrokeArt.h"
#include "writing/StrokeData.h"
#include "writing/TraceJudge.h"

using namespace engine;

namespace {

// A finger's path in design points: the stroke's median, resampled every few points, with a
// steady offset and a wobble across it (both in design points) and optionally reversed.
struct Path {
    // The sign picks the side: on a stroke drawn from left to right, a positive offset moves the
    // path up.
    float offset = 0;
    float wobble = 0;
    bool reversed = false;
};

// Gives 25 points, evenly spaced from the start of the median to its end. The shift is applied
// after the change to screen coordinates, so an offset of 4 means 4 design points whatever the
// size of the card.
std::vector<Vec2> fingerPath(const CharacterCard& card, int stroke, const Path& how) {
    const writing::Stroke& s = card.character().strokes[static_cast<size_t>(stroke)];
    std::vector<Vec2> out;
    constexpr int kSteps = 24;
    for (int i = 0; i <= kSteps; ++i) {
        float f = static_cast<float>(i) / kSteps;
        writing::Point p = writing::pointAlong(s, f);
        // The direction at a point is taken from its neighbours 0.02 before and after it. At the
        // two ends the clamp leaves one neighbour on the point itself, which still gives a usable
        // direction.
        writing::Point q = writing::pointAlong(s, std::min(1.0f, f + 0.02f));
        writing::Point r = writing::pointAlong(s, std::max(0.0f, f - 0.02f));
        Vec2 at = card.toScreen(p);
        Vec2 dir = card.toScreen(q) - card.toScreen(r);
        float len = dir.length();
        // The direction turned by a quarter and cut to length 1. Where both neighbours coincide
        // there is no direction, and a fixed normal avoids a division by zero.
        Vec2 normal = len > 0 ? Vec2(-dir.y / len, dir.x / len) : Vec2(0, 1);
        // The wobble makes two full waves along the stroke, as 6.2832 is one turn. An offset of 4
        // with a wobble of 6 swings between -2 and 10 points from the median.
        float across = how.offset + how.wobble * std::sin(f * 6.2832f * 2.0f);
        out.push_back(at + normal * across);
    }
    // Turning the finished list round keeps the same points, so a reversed trace is wrong in its
    // direction alone.
    if (how.reversed) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

class CharacterCardTest : public ScreenTestEnv {
  protected:
    // EXPECT only records a failure and lets a null card through, since gtest's ASSERT cannot be
    // used in a function that returns a value. Callers that go on to use the card check it again
    // with ASSERT.
    CharacterCard* openCard(const std::string& name) {
        host = openHost();
        CharacterCard* card = CharacterCard::open(host, name);
        EXPECT_NE(card, nullptr) << name;
        return card;
    }
    // One finger down, a move a frame, up: what the driver's trace does.
    void drag(const std::vector<Vec2>& path) {
        auto* td = Director::getInstance()->getTouchDispatcher();
        td->touchesBegan({{0, path.front()}});
        for (size_t i = 1; i < path.size(); ++i) {
            step();
            td->touchesMoved({{0, path[i]}});
        }
        td->touchesEnded({{0, path.back()}});
    }
    void trace(CharacterCard* card, int stroke, const Path& how = {}) {
        drag(fingerPath(*card, stroke, how));
    }
    // Traces in writing order, which is the order in which the card expects the strokes.
    void traceAll(CharacterCard* card, const Path& how = {}) {
        for (int i = 0; i < static_cast<int>(card->character().strokes.size()); ++i)
            trace(card, i, how);
    }
    HostScreen* host = nullptr;
};

TEST_F(CharacterCardTest, TheStrokeFileHoldsEveryCharacterAndItsFirstStrokesAreRight) {
    const writing::StrokeLibrary& lib = writing::StrokeLibrary::shared();
    EXPECT_EQ(lib.size(), 500u);
    const writing::CharacterStrokes* yi = lib.find("一");
    ASSERT_NE(yi, nullptr);
    EXPECT_EQ(yi->id, 1);
    EXPECT_EQ(yi->pinyin, "yī");
    ASSERT_EQ(yi->strokes.size(), 1u);
    // 一 is written from left to right.
    EXPECT_LT(yi->strokes[0].median.front().x, yi->strokes[0].median.back().x);
    EXPECT_EQ(lib.find("家")->strokes.size(), 10u);
    EXPECT_EQ(lib.findById(12)->name, "口");
}

TEST_F(CharacterCardTest, AMalformedStrokeFileIsRefusedWhole) {
    writing::StrokeLibrary lib;
    // The well-formed sample the bad ones are bent from: a line starting with "#" is passed over,
    // then come the name, id, pinyin and stroke count, followed by an outline and a median line
    // for each stroke. The last bad sample has an id that is not a number.
    EXPECT_TRUE(lib.parse("# c\n一 1 yī 1\nM1 2L3 4Z\n1 2 3 4\n"));
    EXPECT_EQ(lib.size(), 1u);
    for (const char* bad : {"一 1 yī 2\nM1 2L3 4Z\n1 2 3 4\n",  // a stroke missing
                            "一 1 yī 1\nM1 2X3 4Z\n1 2 3 4\n",  // an unknown command
                            "一 1 yī 1\nL1 2Z\n1 2 3 4\n",      // no move first
                            "一 1 yī 1\nM1 2L3 4Z\n1 2\n",      // a median of one point
                            "一 x yī 1\nM1 2L3 4Z\n1 2 3 4\n"}) {
        SCOPED_TRACE(bad);
        // A new library for each sample, so that a size of 0 shows that nothing was kept from the
        // refused file.
        writing::StrokeLibrary other;
        EXPECT_FALSE(other.parse(bad));
        EXPECT_EQ(other.size(), 0u);
    }
}

TEST_F(CharacterCardTest, TheCardWritesEachStrokeInOrderWithTheVoiceThenStops) {
    CharacterCard* card = openCard("十");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(AudioEngine::getInstance()->requests().back().name, "shizi/十.ogg");
    EXPECT_EQ(card->frame().inked, 0);
    EXPECT_EQ(card->frame().drawing, -1);
    // Nothing is drawn during the first kLead seconds, so the check waits a little longer than
    // that. `inked` counts finished strokes, while `drawing` is the index of the one under the
    // pen, or -1 when there is none.
    advance(CharacterCard::kLead + 0.2);
    EXPECT_EQ(card->frame().drawing, 0);
    EXPECT_GT(card->frame().drawn, 0.0f);
    float earlier = card->frame().drawn;
    advance(0.2);
    EXPECT_GT(card->frame().drawn, earlier);
    // Now 1.8 seconds past the lead, which is enough for the first stroke to be finished and the
    // second to have begun.
    advance(1.4);
    EXPECT_EQ(card->frame().inked, 1);
    EXPECT_EQ(card->frame().drawing, 1);
    advance(3);
    EXPECT_TRUE(card->animationOver());
    EXPECT_EQ(card->frame().inked, 2);
    EXPECT_EQ(card->frame().drawing, -1);
    // The speaker plays it again from the start.
    tapNode(named("writingSpeaker"));
    EXPECT_FALSE(card->animationOver());
    EXPECT_EQ(card->frame().inked, 0);
}

TEST_F(CharacterCardTest, TheDrawingIsInkOverTheGreyOutlineAlongTheMedian) {
    const writing::CharacterStrokes* yi = writing::StrokeLibrary::shared().find("一");
    writing::StrokeArt art(*yi, 256);
    Image image;
    art.draw({}, image);
    ASSERT_EQ(image.width(), 256);
    // The middle of the stroke (the median's middle point), y down in pixels.
    writing::Point mid = writing::pointAlong(yi->strokes[0], 0.5f);
    // The picture is 256 pixels wide and four stroke units make one pixel. Stroke y grows upwards
    // and pixel y downwards, hence the subtraction from the top of the box.
    int x = static_cast<int>(mid.x / 4);
    int y = static_cast<int>((writing::kBoxTop - mid.y) / 4);
    // Each channel is one byte of the pixel with red lowest, so 0 is red, 1 is green and the top
    // byte is alpha.
    auto channel = [&](int k) { return (image.pixel(x, y) >> (8 * k)) & 0xFF; };
    EXPECT_NEAR(channel(0), 214, 3);  // grey outline
    writing::ArtFrame half;
    half.drawing = 0;
    // The pen stands at 0.3 of the median, so the middle at 0.5 is still grey while the point at
    // 0.2 is already covered in red.
    half.drawn = 0.3f;
    art.draw(half, image);
    EXPECT_NEAR(channel(0), 214, 3) << "the pen has not reached the middle yet";
    int left = static_cast<int>(writing::pointAlong(yi->strokes[0], 0.2f).x / 4);
    EXPECT_GT((image.pixel(left, y) & 0xFF), 200u);  // red
    EXPECT_LT(((image.pixel(left, y) >> 8) & 0xFF), 120u);
    writing::ArtFrame done;
    // With no stroke under the pen and one inked, the same middle pixel turns from grey to dark
    // ink.
    done.inked = 1;
    art.draw(done, image);
    EXPECT_LT(channel(0), 80u);  // ink
    EXPECT_EQ((image.pixel(x, y) >> 24), 255u);
}

// A finger along each median in order is accepted on every character; the review says so.
TEST_F(CharacterCardTest, TracingAlongTheMediansInOrderWritesTheCharacter) {
    for (const char* name : {"一", "十", "口", "家"}) {
        SCOPED_TRACE(name);
        // Requests pile up over the four characters, so each pass compares with the count at its
        // own start.
        size_t sentBefore = net->sent().size();
        CharacterCard* card = openCard(name);
        ASSERT_NE(card, nullptr);
        tapNode(named("writingWrite"));
        ASSERT_EQ(card->mode(), CharacterCard::Mode::Tracing);
        int n = static_cast<int>(card->character().strokes.size());
        for (int i = 0; i < n; ++i) {
            trace(card, i);
            EXPECT_EQ(card->strokeDone(), i + 1) << "stroke " << i;
        }
        EXPECT_EQ(card->mode(), CharacterCard::Mode::Traced);
        EXPECT_EQ(card->totalMisses(), 0);
        EXPECT_TRUE(named("writingPraise") != nullptr);
        EXPECT_EQ(AudioEngine::getInstance()->currentVoice(), "voice/writing.praise.ogg");
        // The praise is spoken first, and the character's own voice is asked for within the
        // following second.
        advance(1);
        EXPECT_EQ(AudioEngine::getInstance()->requests().back().name,
                  std::string("shizi/") + name + ".ogg");
        // The review goes as the card closes.
        EXPECT_EQ(net->sent().size(), sentBefore);
        tapNode(named("writingClose"));
        ASSERT_EQ(net->sent().size(), sentBefore + 1);
        std::string body = net->sent().back().body;
        EXPECT_NE(body.find("\"id\":\"2132\""), std::string::npos) << body;
        // "p2" starts with the character's id and then the grade: 1 here for a tracing without a
        // miss, while later tests get 2 after a miss and 3 once the hint was needed.
        EXPECT_NE(body.find("\"p2\":\"" + std::to_string(card->character().id) + "-1-0,\""),
                  std::string::npos)
            << body;
        answer(R"({"id":"2132","p1":"1","p2":"4"})");
        // The number of reviews still due comes from the answer's "p2", not from a count kept by
        // the card.
        EXPECT_EQ(GameData::SharedGameData()->dueReviews, 4);
        EXPECT_EQ(named("CharacterCard"), nullptr);
    }
}

// Each case makes a single trace while the card waits for stroke 0. Being reversed, belonging to a
// later stroke or lying 60 points to the side must each cost one miss and leave the stroke undone,
// while a path that strays up to 10 points must be accepted without a miss.
TEST_F(CharacterCardTest, WrongTracesAreRefusedAndAChildsWobbleIsNot) {
    struct Case {
        const char* name;
        const char* what;
        int stroke;  // traced as the first stroke
        Path how;
        bool accepted;
    };
    const Case cases[] = {
        {"一", "reversed", 0, {0, 0, true}, false},  {"十", "reversed", 0, {0, 0, true}, false},
        {"口", "reversed", 0, {0, 0, true}, false},  {"家", "reversed", 0, {0, 0, true}, false},
        {"十", "out of order", 1, {}, false},        {"口", "out of order", 2, {}, false},
        {"家", "out of order", 3, {}, false},        {"一", "wobbling", 0, {4, 6, false}, true},
        {"十", "wobbling", 0, {4, 6, false}, true},  {"口", "wobbling", 0, {-4, 6, false}, true},
        {"家", "wobbling", 0, {4, 5, false}, true},  {"一", "far off", 0, {60, 0, false}, false},
        {"十", "far off", 0, {60, 0, false}, false}, {"口", "far off", 0, {-60, 0, false}, false},
        {"家", "far off", 0, {60, 0, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.what);
        CharacterCard* card = openCard(c.name);
        ASSERT_NE(card, nullptr);
        card->startTracing();
        trace(card, c.stroke, c.how);
        EXPECT_EQ(card->strokeDone(), c.accepted ? 1 : 0);
        EXPECT_EQ(card->misses(), c.accepted ? 0 : 1);
        // Each case opens its own card, so the old one is closed and given a frame before the next
        // begins.
        card->close();
        step();
    }
}

TEST_F(CharacterCardTest, AfterThreeMissesTheStrokeIsShownAndTheReviewSaysAgain) {
    CharacterCard* card = openCard("十");
    ASSERT_NE(card, nullptr);
    card->startTracing();
    // Three different mistakes, reversed, out of order and far off, count alike towards the same
    // stroke. After two the hint is still hidden, and the third brings it up.
    trace(card, 0, {0, 0, true});
    trace(card, 1);
    EXPECT_FALSE(card->showingHint());
    trace(card, 0, {60, 0, false});
    EXPECT_TRUE(card->showingHint());
    EXPECT_EQ(card->misses(), 3);
    // The hint draws the expected stroke along its median, in its own colour.
    advance(0.3);
    EXPECT_EQ(card->frame().drawing, 0);
    EXPECT_TRUE(card->frame().hint);
    // The hint ends by itself, here within 2.3 seconds, and the child is then asked for the same
    // stroke again.
    advance(2);
    EXPECT_FALSE(card->showingHint());
    trace(card, 0);
    trace(card, 1);
    EXPECT_EQ(card->mode(), CharacterCard::Mode::Traced);
    EXPECT_TRUE(card->hintUsed());
    // Once the hint has been shown the grade stays Wrong, even though both strokes were then
    // traced well.
    EXPECT_EQ(card->answer().kind, protocol::AnswerKind::Wrong);
    // Traced again without a miss, the card still sends its first tracing, once.
    size_t before = net->sent().size();
    // The second tracing has no miss, yet the request still carries grade 3. One new request after
    // closing shows that the repeat is not sent as a review of its own.
    card->startTracing();
    trace(card, 0);
    trace(card, 1);
    card->close();
    ASSERT_EQ(net->sent().size(), before + 1);
    EXPECT_NE(net->sent().back().body.find("\"p2\":\"10-3-0,\""), std::string::npos);
}

TEST_F(CharacterCardTest, MissesWithoutAHintAreHardAndTheCardClosesOnItsCross) {
    CharacterCard* card = openCard("口");
    ASSERT_NE(card, nullptr);
    tapNode(named("writingWrite"));
    // Stroke 1 comes before stroke 0 and costs the single miss. Every trace that follows is
    // accepted, so the hint never appears and the grade is the middle one.
    trace(card, 1);
    traceAll(card);
    EXPECT_EQ(card->mode(), CharacterCard::Mode::Traced);
    EXPECT_EQ(card->answer().kind, protocol::AnswerKind::AfterMiss);
    // Nothing under the card reacts; the cross closes it and the review is on its way.
    EXPECT_EQ(host->presses, 0);
    tapNode(named("writingClose"));
    EXPECT_EQ(named("CharacterCard"), nullptr);
    EXPECT_EQ(host->presses, 0);
    EXPECT_NE(net->sent().back().body.find("\"p2\":\"12-2-0,\""), std::string::npos);
}

TEST_F(CharacterCardTest, TheToleranceIsAFingertipOfTheBoxOnEitherDevice) {
    // The phone's box of 220 points and the tablet's of 440 doubled units allow the same.
    writing::Tolerance phone = writing::childTolerance(220, 16);
    writing::Tolerance tablet = writing::childTolerance(440, 32);
    EXPECT_FLOAT_EQ(phone.averageDistance, tablet.averageDistance);
    EXPECT_GE(phone.leniency, 1.0f);
    // A box drawn small makes a fingertip cover more of the character.
    EXPECT_GT(writing::childTolerance(60, 16).averageDistance, phone.averageDistance);
}
