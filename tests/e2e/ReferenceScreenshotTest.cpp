// Headless frames of a few fixed scenes against small reference pictures committed under
// tests/fixtures/screenshots. Frames are shrunk by averaging before they are compared, with a
// tolerance per channel and a small share of pixels allowed to differ, so that the references
// stay small and survive the odd edge pixel.
//
// To rewrite the references after an intended change of the pictures or the drawing, run
// scripts/update-screenshots.sh (it sets SPROUT_UPDATE_REFERENCES=1), then look at every one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Transitions.h"
#include "support/GameRun.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {

constexpr int kTolerance = 12;
constexpr double kAllowedShare = 0.02;

bool updating() {
    const char* v = getenv("SPROUT_UPDATE_REFERENCES");
    return v && *v && std::string(v) != "0";
}

std::string referencePath(const std::string& name) {
    return std::string(SPROUT_FIXTURES) + "/screenshots/" + name + ".png";
}

// Each pixel of the result is the average of the box of `src` that it covers.
Image shrink(const Image& src, int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int x0 = x * src.width() / w, x1 = std::max(x0 + 1, (x + 1) * src.width() / w);
            int y0 = y * src.height() / h, y1 = std::max(y0 + 1, (y + 1) * src.height() / h);
            unsigned sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p =
                        src.data() + (static_cast<size_t>(sy) * src.width() + sx) * 4;
                    for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
            unsigned n = static_cast<unsigned>((x1 - x0) * (y1 - y0));
            for (int k = 0; k < 4; ++k)
                px[(static_cast<size_t>(y) * w + x) * 4 + k] = static_cast<uint8_t>(sum[k] / n);
        }
    Image out;
    out.initWithRawData(w, h, std::move(px));
    return out;
}

// The share of pixels of the box (x, y, w, h) whose colour differs by more than `tolerance` in
// any channel; 1 when the pictures differ in size.
double differing(const Image& a, const Image& b, int tolerance, int x = 0, int y = 0, int w = -1,
                 int h = -1) {
    if (a.width() != b.width() || a.height() != b.height()) return 1;
    if (w < 0) w = a.width();
    if (h < 0) h = a.height();
    size_t off = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            uint32_t p = a.pixel(i, j), q = b.pixel(i, j);
            for (int k = 0; k < 24; k += 8) {
                int d = static_cast<int>((p >> k) & 0xFF) - static_cast<int>((q >> k) & 0xFF);
                if (d > tolerance || -d > tolerance) {
                    ++off;
                    break;
                }
            }
        }
    return static_cast<double>(off) / (static_cast<double>(w) * h);
}

// Compares `frame`, shrunk to w x h, with the reference `name`, or rewrites the reference.
void matchReference(const Image& frame, const std::string& name, int w, int h) {
    Image small = shrink(frame, w, h);
    std::string path = referencePath(name);
    if (updating()) {
        ASSERT_TRUE(small.savePNG(path)) << path;
        printf("wrote %s\n", path.c_str());
        return;
    }
    Image reference;
    ASSERT_TRUE(reference.initWithFile(path)) << "no reference " << path;
    EXPECT_LT(differing(small, reference, kTolerance), kAllowedShare) << name;
}

Image screenshot(const std::string& flags, double seconds) {
    std::string file = makeTempDir("sprout-shot") + "/shot.png";
    GameRun r =
        runGame("advance " + std::to_string(seconds) + "\nscreenshot " + file + "\n", flags);
    EXPECT_EQ(r.status, 0) << r.last();
    Image image;
    EXPECT_TRUE(image.initWithFile(file)) << file;
    return image;
}

Image resourcePicture(const std::string& rel) {
    Image image;
    EXPECT_TRUE(image.initWithFile(std::string(SPROUT_RESOURCES) + "/" + rel)) << rel;
    return image;
}

bool black(uint32_t pixel) {
    return (pixel & 0xFFFFFF) == 0;
}

// The largest change of any channel between two pixels one above the other in column x.
int sharpestStep(const Image& image, int x) {
    int worst = 0;
    for (int y = 0; y + 1 < image.height(); ++y) {
        uint32_t p = image.pixel(x, y), q = image.pixel(x, y + 1);
        for (int k = 0; k < 24; k += 8) {
            int d = static_cast<int>((p >> k) & 0xFF) - static_cast<int>((q >> k) & 0xFF);
            worst = std::max(worst, d < 0 ? -d : d);
        }
    }
    return worst;
}
// A stripe stretched from the design area's edge steps by 50 or more; softened, about 10.
constexpr int kSharpestBarStep = 30;

TEST(ReferenceScreenshot, PhoneStartScreensAreTheirPicturesFullScreen) {
    struct Case {
        const char* name;
        double seconds;
        const char* picture;
    };
    for (const Case& c : {Case{"logo", 0.1, "GameResHD/logo.png"},
                          Case{"health_notice", 2.1, "GameResHD/jiankangyouxigonggao.png"}}) {
        SCOPED_TRACE(c.name);
        Image shot = screenshot("", c.seconds);
        ASSERT_EQ(shot.width(), 640);
        ASSERT_EQ(shot.height(), 960);
        // At content scale 2 a 640x960 picture covers the 640x960 frame texel for pixel.
        EXPECT_LT(differing(shot, resourcePicture(c.picture), 1), 0.001);
        matchReference(shot, c.name, 160, 240);
    }
}

TEST(ReferenceScreenshot, A16By9PhoneShowsBarsAboveAndBelow) {
    Image shot = screenshot("--frame 1080x1920", 0.1);
    ASSERT_EQ(shot.width(), 1080);
    ASSERT_EQ(shot.height(), 1920);
    // The design area is 320x480 at 3.375 pixels a point: 1620 rows, 150 rows of bar each side.
    for (int x = 0; x < 1080; x += 7) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(black(shot.pixel(x, 0)) && black(shot.pixel(x, 149)));
        EXPECT_TRUE(black(shot.pixel(x, 1770)) && black(shot.pixel(x, 1919)));
        EXPECT_FALSE(black(shot.pixel(x, 150)));
        EXPECT_FALSE(black(shot.pixel(x, 1769)));
    }
    matchReference(shot, "letterbox_16x9", 135, 240);
}

// Sign-in, role creation and the hub on every device row, reached through the real input
// path. The landscape rows show the whole portrait design area, so no button is cropped off,
// their screens are the phone's, scaled, and the bars beside it continue the screen's own
// backdrop (shaded) instead of black.
struct Row {
    const char* name;
    const char* flags;
    int width, height;
    int stageX0, stageX1;  // the columns the design area covers
};

const Row kRows[] = {
    {"phone", "", 640, 960, 0, 640},
    {"small_phone", "--device small-phone --frame 960x640", 960, 640, 267, 693},
    {"small_phone_wide", "--device small-phone --frame 1136x640", 1136, 640, 355, 781},
    {"large_tablet", "--device large-tablet --frame 1280x800", 1280, 800, 373, 907},
};

const char* kToSignIn = "advance 3.1\nexpect-screen GameLogins\n";
const char* kSignedIn =
    "tap go\n"
    "java-login platform-text\n"
    "advance 1.05\n"
    "reply {\"id\":\"1004\",\"p1\":\"1\",\"p3\":\"127.0.0.1\",\"p4\":\"28005\",\"p5\":\"K\","
    "\"p6\":\"acct\"}\n"
    "advance 1.05\n";
const char* kNoRole = "reply {\"id\":\"2000\",\"p1\":\"1\",\"p2\":\"57\",\"p3\":\"\"}\n";
const char* kWithRole =
    "reply {\"id\":\"2000\",\"p1\":\"1\",\"p2\":\"57\",\"p3\":\"57,小明,1,10,8,50,10,3,1,2,3,4,5,6,"
    "7,120,1012,pt1001,\"}\n";

Image shotAfter(const Row& row, const std::string& script) {
    std::string file = makeTempDir("sprout-shot") + "/shot.png";
    GameRun r = runGame(script + "screenshot " + file + "\n",
                        std::string("--fake-net --manual-platform ") + row.flags);
    EXPECT_EQ(r.status, 0) << r.last();
    Image image;
    EXPECT_TRUE(image.initWithFile(file)) << file;
    return image;
}

TEST(ReferenceScreenshot, EveryRowShowsTheFirstScreensWholeBetweenBars) {
    const std::string signIn = kToSignIn;
    const std::string role = signIn + kSignedIn + kNoRole +
                             "advance 1\nexpect-screen Role_Sele_Scene\ntap nv\nadvance 0.5\n";
    // Past the spoken intro (each touch turns a page) to the hub.
    const std::string hub = signIn + kSignedIn + kWithRole +
                            "advance 1\ntap-at 20 60\nadvance 1\ntap-at 20 60\nadvance 1\n"
                            "tap-at 20 60\nadvance 2\nexpect-screen MenuScene\n";
    for (const Row& row : kRows) {
        for (const auto& [screen, script] : {std::pair<const char*, std::string>{"sign_in", signIn},
                                             {"role", role},
                                             {"hub", hub}}) {
            std::string name = std::string(row.name) + "_" + screen;
            SCOPED_TRACE(name);
            Image shot = shotAfter(row, script);
            ASSERT_EQ(shot.width(), row.width);
            ASSERT_EQ(shot.height(), row.height);
            int blackBar = 0, blackInside = 0;
            for (int y = 0; y < row.height; y += 5) {
                for (int x = 0; x < row.stageX0 - 1; x += 5) blackBar += black(shot.pixel(x, y));
                for (int x = row.stageX1 + 1; x < row.width; x += 5)
                    blackBar += black(shot.pixel(x, y));
                for (int x = row.stageX0 + 1; x < row.stageX1 - 1; x += 5)
                    blackInside += black(shot.pixel(x, y));
            }
            EXPECT_EQ(blackBar, 0) << "a black bar beside the screen";
            EXPECT_EQ(blackInside, 0) << "a hole in the design area";
            // The stretched edge is softened: no sharp stripe runs across a bar.
            if (row.stageX0 > 0) {
                int step = sharpestStep(shot, row.stageX0 / 2) +
                           sharpestStep(shot, (row.stageX1 + row.width) / 2);
                EXPECT_LT(step, kSharpestBarStep * 2) << "a sharp stripe across a bar";
            }
            matchReference(shot, name, row.width / 8, row.height / 8);
        }
    }
}

// The adventure on the phone: the chapter map, and the colour-button game a few seconds into
// checkpoint 1001, its objects made the same on every run by seeding the game's random numbers.
TEST(ReferenceScreenshot, TheChapterMapAndAGameMidPlay) {
    const std::string hub = std::string(kToSignIn) + kSignedIn + kWithRole +
                            "advance 1\ntap-at 20 60\nadvance 1\ntap-at 20 60\nadvance 1\n"
                            "tap-at 20 60\nadvance 2\nexpect-screen MenuScene\n";
    const std::string map = hub + "tap chuzheng\nadvance 4\nexpect-screen BigCheckPoints\n";
    const std::string game = map +
                             "tap bigmap1\nadvance 5.5\nexpect-screen SmallCheckPoints\nseed 7\n"
                             "tap ZGK1001\nreply {\"id\":\"2100\",\"p1\":\"1\",\"p2\":\"7\"}\n"
                             "advance 1.5\nexpect-screen GameScene7\ntap howto_go\nadvance 10.1\n";
    matchReference(shotAfter(kRows[0], map), "phone_chapter_map", 160, 240);
    matchReference(shotAfter(kRows[0], game), "phone_game_mid_play", 160, 240);
}

// Under 20 seconds left the falling grid's edges glow red on every row: the screen's outermost
// columns, sky-blue before, turn red (not only a node that is somewhere).
TEST(ReferenceScreenshot, TheLowTimeWarningReddensTheScreensEdgesOnEveryRow) {
    const std::string game = std::string(kToSignIn) + kSignedIn + kWithRole +
                             "advance 1\ntap-at 20 60\nadvance 1\ntap-at 20 60\nadvance 1\n"
                             "tap-at 20 60\nadvance 2\nexpect-screen MenuScene\n"
                             "tap chuzheng\nadvance 4\ntap bigmap1\nadvance 5.5\nseed 7\n"
                             "tap ZGK1001\nreply {\"id\":\"2100\",\"p1\":\"1\",\"p2\":\"7\"}\n"
                             "advance 1.5\nexpect-screen GameScene7\ntap howto_go\nadvance 10\n";
    auto red = [](uint32_t p) {
        int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
        return r > g + 50 && r > b + 50;
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Image before = shotAfter(row, game);
        Image warned = shotAfter(row, game + "advance 32\n");
        int redBefore = 0, redAfter = 0, rows = 0;
        // The middle half of the height, one column in from each edge of the design area.
        for (int y = row.height / 4; y < row.height * 3 / 4; y += 4, ++rows) {
            for (int x : {row.stageX0 + 1, row.stageX1 - 2}) {
                redBefore += red(before.pixel(x, y));
                redAfter += red(warned.pixel(x, y));
            }
        }
        EXPECT_EQ(redBefore, 0);
        EXPECT_GT(redAfter, rows * 2 * 9 / 10) << "the red edge is off the screen";
        if (&row == &kRows[0] || &row == &kRows[3])
            matchReference(warned, std::string(row.name) + "_time_warning", row.width / 8,
                           row.height / 8);
    }
}

// The characters a won checkpoint taught, large over the victory box, on the phone and the
// large tablet; a tap beside them leaves the box with its small cards.
TEST(ReferenceScreenshot, TheCharactersLearnedStandLargeOverTheVictory) {
    const std::string win = std::string(kToSignIn) +
                            "set PlayResult.learnedChars.0 大\nset PlayResult.learnedChars.1 小\n"
                            "set PlayResult.learnedChars.2 人\nset PlayResult.stars 2\n"
                            "open jiesuanScene\nadvance 1\n";
    matchReference(shotAfter(kRows[0], win), "phone_learned", 160, 240);
    matchReference(shotAfter(kRows[3], win), "large_tablet_learned", 320, 200);
    matchReference(shotAfter(kRows[0], win + "tap-at 160 6\nadvance 0.5\n"), "phone_victory", 160,
                   240);
}

// Relative luminance of a pixel (sRGB), as contrast ratios are reckoned.
double luminance(uint32_t p) {
    auto channel = [](unsigned v) {
        double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p & 0xFF) + 0.7152 * channel((p >> 8) & 0xFF) +
           0.0722 * channel((p >> 16) & 0xFF);
}

// A message box's buttons, in the design points of the box's window: the card is 85 % of the
// width (at most 420) by 35 % of the height (at most 260), centred; below the text, one face of
// 40 % of the card's width, or two of 34 % with 8 % between them, 1.8 eighths of its height high,
// 0.6 eighths above its foot.
std::vector<Rect> messageBoxFaces(float designW, float designH, int count) {
    const float w = std::min(designW * 0.85f, 420.0f), h = std::min(designH * 0.35f, 260.0f);
    const float x0 = (designW - w) / 2, y0 = (designH - h) / 2, unit = h / 8;
    const float faceW = count > 1 ? w * 0.34f : w * 0.4f, gap = w * 0.08f;
    float x = x0 + (w - (faceW * count + gap * (count - 1))) / 2;
    std::vector<Rect> faces;
    for (int k = 0; k < count; ++k, x += faceW + gap)
        faces.emplace_back(x, y0 + unit * 0.6f, faceW, unit * 1.8f);
    return faces;
}

// The message box of a refused sign-in and the quit question are drawn in the game's own look,
// and each button's label reads at least three to one against its face: measured from the
// pixels, the label's against the face's middle shade, over the middle of the face.
TEST(ReferenceScreenshot, MessageBoxLabelsStandOutThreeToOneOnTheirButtons) {
    const std::string refused = std::string(kToSignIn) +
                                "tap go\njava-login t\nadvance 1.05\n"
                                "reply {\"id\":\"1004\",\"p1\":\"0\"}\nadvance 0.5\n";
    // With the desktop stand-in answering, Escape on the chapter map asks whether to quit.
    const std::string quit =
        std::string(kToSignIn) +
        "tap go\nadvance 1.05\nreply {\"id\":\"1004\",\"p1\":\"1\",\"p3\":\"127.0.0.1\","
        "\"p4\":\"28005\",\"p5\":\"K\",\"p6\":\"acct\"}\nadvance 1.05\n" +
        std::string(kWithRole) +
        "advance 1\ntap-at 20 60\nadvance 1\ntap-at 20 60\nadvance 1\ntap-at 20 60\nadvance 2\n"
        "expect-screen MenuScene\ntap chuzheng\nadvance 4\nexpect-screen BigCheckPoints\n"
        "key back\nadvance 0.5\n";
    struct Case {
        const char* name;
        std::string script;
        bool desktopSide;
        int buttons;
    };
    const Case cases[] = {{"refused", refused, false, 1}, {"quit", quit, true, 2}};
    for (const Row& row : {kRows[0], kRows[3]}) {
        const bool tablet = &row == &kRows[3];
        const float designW = tablet ? 640 : 320, designH = tablet ? 960 : 480;
        const float scale = row.height / designH;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(row.name) + " " + c.name);
            std::string file = makeTempDir("sprout-shot") + "/shot.png";
            GameRun r = runGame(c.script + "screenshot " + file + "\n",
                                std::string("--fake-net ") +
                                    (c.desktopSide ? "" : "--manual-platform ") + row.flags);
            ASSERT_EQ(r.status, 0) << r.last();
            Image shot;
            ASSERT_TRUE(shot.initWithFile(file));
            for (const Rect& face : messageBoxFaces(designW, designH, c.buttons)) {
                // The middle of the face, clear of its rounded ends and its lip.
                const int x0 =
                    row.stageX0 + static_cast<int>((face.minX() + face.size.width * 0.2f) * scale);
                const int x1 =
                    row.stageX0 + static_cast<int>((face.maxX() - face.size.width * 0.2f) * scale);
                const int y0 =
                    static_cast<int>((designH - face.maxY() + face.size.height * 0.2f) * scale);
                const int y1 =
                    static_cast<int>((designH - face.minY() - face.size.height * 0.25f) * scale);
                std::vector<double> shades;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) shades.push_back(luminance(shot.pixel(x, y)));
                ASSERT_FALSE(shades.empty());
                std::vector<double> sorted = shades;
                std::sort(sorted.begin(), sorted.end());
                const double faceShade = sorted[sorted.size() / 2];
                const double label = sorted.back();
                const double ratio = (label + 0.05) / (faceShade + 0.05);
                EXPECT_GE(ratio, 3.0) << "face " << faceShade << " label " << label;
                // Enough of the face is label to be read.
                const long inked = std::count_if(shades.begin(), shades.end(), [&](double l) {
                    return (l + 0.05) / (faceShade + 0.05) >= 3.0;
                });
                EXPECT_GT(inked, static_cast<long>(shades.size() / 30));
            }
            if (&c == &cases[1])
                matchReference(shot, std::string(row.name) + "_quit_question", row.width / 8,
                               row.height / 8);
        }
    }
}

// The first checkpoint of a new role on the phone and the large tablet: the hand showing how
// to play, pressing the button of the lowest object, before the countdown.
TEST(ReferenceScreenshot, TheFirstGridShowsANewRoleHowToPlay) {
    const std::string game = std::string(kToSignIn) + kSignedIn + kWithRole +
                             "advance 1\ntap-at 20 60\nadvance 1\ntap-at 20 60\nadvance 1\n"
                             "tap-at 20 60\nadvance 2\nexpect-screen MenuScene\n"
                             "tap chuzheng\nadvance 4\ntap bigmap1\nadvance 5.5\nseed 7\n"
                             "tap ZGK1001\nreply {\"id\":\"2100\",\"p1\":\"1\",\"p2\":\"7\"}\n"
                             "advance 1.5\nexpect-screen GameScene7\nadvance 0.7\n";
    matchReference(shotAfter(kRows[0], game), "phone_how_to_play", 160, 240);
    matchReference(shotAfter(kRows[3], game), "large_tablet_how_to_play", 320, 200);
}

// A child of level 4 at checkpoint 1009: the world with every region closed and badged with
// what opens it; the extra-time box with its price; the grown-ups' gate over it.
TEST(ReferenceScreenshot, LocksPricesAndTheGrownUpsGateOnThePhoneAndTheLargeTablet) {
    const std::string hub =
        std::string(kToSignIn) + kSignedIn +
        "reply {\"id\":\"2000\",\"p1\":\"1\",\"p2\":\"57\",\"p3\":\"57,小明,1,10,8,50,10,4,1,"
        "2,3,4,5,6,7,120,1009,pt1001,\"}\n"
        "advance 2.2\ntap-at 160 240\nadvance 0.5\nexpect-screen MenuScene\n";
    const std::string world = hub + "tap main_shijie\nadvance 6\nexpect-screen ShiJieEnter\n";
    const std::string offer = hub +
                              "set PlayState.buffPrice 5\nset RoleData.fruit 30\n"
                              "open AddBuff 1001\nadvance 0.5\n";
    const std::string gate = offer + "tap queren\nadvance 0.5\n";
    for (const Row& row : {kRows[0], kRows[3]}) {
        const std::string name(row.name);
        matchReference(shotAfter(row, world), name + "_world_locks", row.width / 4, row.height / 4);
        matchReference(shotAfter(row, offer), name + "_extra_time_price", row.width / 4,
                       row.height / 4);
        matchReference(shotAfter(row, gate), name + "_parental_gate", row.width / 4,
                       row.height / 4);
    }
}

// The character card of 家 (ten strokes) over the hub: the animation's first, middle and last
// frames on the phone, and the character traced with one finger on the phone and the tablet.
TEST(ReferenceScreenshot, TheCharacterCardWritesStrokeByStrokeAndIsTraced) {
    const std::string card = std::string(kToSignIn) + kSignedIn + kWithRole +
                             "advance 1\ntap-at 20 60\nadvance 1\ntap-at 20 60\nadvance 1\n"
                             "tap-at 20 60\nadvance 2\nexpect-screen MenuScene\n"
                             "open CharacterCard 101\n";
    std::string traced = card + "advance 0.5\ntap writingWrite\n";
    for (int i = 0; i < 10; ++i) traced += "trace-stroke " + std::to_string(i) + "\n";
    traced += "advance 1\n";
    matchReference(shotAfter(kRows[0], card + "advance 0.9\n"), "phone_card_first", 160, 240);
    matchReference(shotAfter(kRows[0], card + "advance 7\n"), "phone_card_middle", 160, 240);
    matchReference(shotAfter(kRows[0], card + "advance 16\n"), "phone_card_last", 160, 240);
    matchReference(shotAfter(kRows[0], traced), "phone_card_traced", 160, 240);
    matchReference(shotAfter(kRows[3], traced), "large_tablet_card_traced", 320, 200);
}

// The parent-child games on the phone: the list for a role of level 16, and the duel a few
// seconds in, its pictures the same on every run by seeding the game's random numbers.
TEST(ReferenceScreenshot, TheParentChildListAndADuelMidPlay) {
    const std::string hub =
        std::string(kToSignIn) + kSignedIn +
        "reply {\"id\":\"2000\",\"p1\":\"1\",\"p2\":\"57\",\"p3\":\"57,小明,1,10,8,50,10,16,1,"
        "2,3,4,5,6,7,120,1012,pt1001,\"}\n"
        // One touch skips the whole intro; more would open a mode the role's level allows.
        "advance 2.2\ntap-at 160 240\nadvance 0.5\nexpect-screen MenuScene\n";
    const std::string list = hub + "tap jingji\nadvance 5.5\nexpect-screen qinzilist\n";
    const std::string duel = list +
                             "seed 7\ntap qz_game1\n"
                             "advance 0.2\ntap zhunbei_s\ntap zhunbei_x\nreply "
                             "{\"id\":\"2110\",\"p1\":\"1\",\"p2\":\"6\"}\n"
                             "advance 0.2\n"
                             "expect-screen QinZi_Scene1\nadvance 3.4\n";
    matchReference(shotAfter(kRows[0], list), "phone_qinzi_list", 160, 240);
    matchReference(shotAfter(kRows[0], duel), "phone_duel_mid_play", 160, 240);
}

// A role of level 5 past chapter 1 at the hub, a girl (sex 0) or a boy (1).
std::string hubOfLevelFive(int sex) {
    return std::string(kToSignIn) + kSignedIn +
           "reply {\"id\":\"2000\",\"p1\":\"1\",\"p2\":\"57\",\"p3\":\"57,小明," +
           std::to_string(sex) +
           ",10,8,50,10,5,1,2,3,4,5,6,7,120,1012,pt1001,\"}\n"
           "advance 2.2\ntap-at 160 240\nadvance 0.5\nexpect-screen MenuScene\n";
}

// On the phone (a girl) and the large tablet (a boy): the eye-rest reminder with the child's
// own picture and the seconds counting down; the duel's result crowning the winner (the red
// side on the phone, both on the tablet's draw); the arena's growth box with its "+2", opened
// by the result box's 继续; the role panel with its open tab held down; the volcano's jigsaw
// with the one 返回 at the top right, left of it the tile strip.
TEST(ReferenceScreenshot, TheEyeRestTheCrownsTheGrowthTheTabsAndTheJigsawsWayBack) {
    for (const Row* r : {&kRows[0], &kRows[3]}) {
        const Row& row = *r;
        const bool phone = r == &kRows[0];
        const std::string name(row.name);
        SCOPED_TRACE(name);
        const std::string hub = hubOfLevelFive(phone ? 0 : 1);
        const std::string eyeRest = hub +
                                    "tap chuzheng\nadvance 4\nexpect-screen BigCheckPoints\n"
                                    "tap bigmap1\nadvance 2.1\n";
        const std::string crown = hub +
                                  (phone ? "set PlayState.duelScore1 12\n"
                                           "set PlayState.duelScore2 9\n"
                                         : "set PlayState.duelScore1 7\n"
                                           "set PlayState.duelScore2 7\n") +
                                  "set PlayState.zuigao 20\nopen qinzijs\nadvance 1\n";
        const std::string growth = hub +
                                   "set PlayState.chengji 14\nset PlayState.cishu 3\n"
                                   "set PlayState.zuigao 40\nset PlayState.attrType 1\n"
                                   "set PlayState.attrBefore 7\nset PlayState.attrRaised 1\n"
                                   "set RoleData.shuli 9\nopen KuangChangjiesuan\nadvance 0.5\n"
                                   "tap game_jixu\nadvance 3.5\n";
        const std::string tabs = hub + "tap role_tou\nadvance 1\ntap beibaobtn\nadvance 0.3\n";
        const std::string jigsaw =
            hub +
            "tap main_shijie\nadvance 6\nexpect-screen ShiJieEnter\nseed 7\ntap huoshan\n"
            "reply {\"id\":\"2120\",\"p1\":\"1\",\"p4\":\"0;1,2,3,4,5,6,7,8,9,10\"}\n"
            "advance 0.1\nreply {\"id\":\"2052\",\"p1\":\"1\",\"p4\":\"1111011111\"}\n"
            "advance 1.5\nexpect-screen ShiJiePT\n";
        for (const auto& [shot, script] :
             {std::pair<const char*, const std::string&>{"eye_rest", eyeRest},
              {"duel_crown", crown},
              {"growth_plus", growth},
              {"role_tabs", tabs},
              {"jigsaw", jigsaw}})
            matchReference(shotAfter(row, script), name + "_" + shot, row.width / 4,
                           row.height / 4);
    }
}

// The two game-start transitions between two full-screen pictures, drawn headless.
class TransitionScreenshot : public GameTestEnv {
  protected:
    static Scene* pictureScene(const char* file) {
        Scene* scene = Scene::create();
        Sprite* s = Sprite::create(file);
        EXPECT_NE(s, nullptr) << file;
        if (!s) return scene;
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
        scene->addChild(s);
        return scene;
    }
    Image frame() {
        Director* d = Director::getInstance();
        d->setRenderer(&renderer);
        d->drawScene();
        d->setRenderer(nullptr);
        return renderer.surface();
    }
    SoftwareRenderer renderer;
};

TEST_F(TransitionScreenshot, TilesFadeTowardTheirCornerShowingBothScenesMidway) {
    struct Case {
        int code;
        const char* name;
        bool oldStaysBottomLeft;  // the corner the tiles fade toward keeps the old scene longest
    };
    for (const Case& c :
         {Case{26, "transition26_mid", true}, Case{27, "transition27_mid", false}}) {
        SCOPED_TRACE(c.name);
        Director* d = Director::getInstance();
        d->reset();
        d->runWithScene(pictureScene("logo.png"));
        step();
        const Image before = frame();
        d->replaceScene(createTransition(c.code, pictureScene("jiankangyouxigonggao.png")));
        EXPECT_FLOAT_EQ(transitionDuration(c.code), 1.2f);
        advance(0.6);
        const Image mid = frame();
        advance(0.7);
        EXPECT_EQ(dynamic_cast<TransitionScene*>(d->getRunningScene()), nullptr);
        const Image after = frame();
        EXPECT_GT(differing(before, after, kTolerance), 0.5);

        // A 120-pixel square in each corner: the old scene's in one, the new scene's in the
        // other.
        const int lowY = 960 - 120, rightX = 640 - 120;
        double oldAtBottomLeft = differing(mid, before, kTolerance, 0, lowY, 120, 120);
        double newAtTopRight = differing(mid, after, kTolerance, rightX, 0, 120, 120);
        double oldAtTopRight = differing(mid, before, kTolerance, rightX, 0, 120, 120);
        double newAtBottomLeft = differing(mid, after, kTolerance, 0, lowY, 120, 120);
        if (c.oldStaysBottomLeft) {
            EXPECT_LT(oldAtBottomLeft, 0.01);
            EXPECT_LT(newAtTopRight, 0.01);
        } else {
            EXPECT_LT(oldAtTopRight, 0.01);
            EXPECT_LT(newAtBottomLeft, 0.01);
        }
        matchReference(mid, c.name, 160, 240);
    }
}

}  // namespace
