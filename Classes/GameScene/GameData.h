#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Geometry.h"

// The records of the game state. Integers are 32-bit, bytes are flags, texts are fixed arrays of
// NUL-terminated UTF-8 (filled through copyFixed, FixedText.h). Every record is plain data so
// that it can be zero-filled and, for AccountData, written to disk as it lies in memory.

struct RoleData {
    int32_t level;
    int32_t roleId;
    char sessionKey[32];
    char nickName[32];
    int32_t sex;         // 1 boy, 0 girl
    int32_t zuonao;      // the attributes, by their names in the game: left brain
    int32_t younao;      // right brain
    int32_t shuli;       // numbers
    int32_t wenyi;       // arts
    int32_t jiyi;        // memory
    int32_t jiaoliu;     // talking with others
    int32_t shiziliang;  // characters known
    int32_t exp;
    int32_t kaixinzhi;  // happiness, which a play costs
    int32_t expMax;
    int32_t kaixinzhiMax;
    int32_t fruit;
    int32_t checkPointId;
    char puzzleProgress[32];
    int32_t purchaseKind;  // 1 fruit, 2 world, 3 happiness
    int32_t purchaseItem;
    int32_t previousLevel;
};

// Laid out byte for byte as the per-user account file; the reserved ranges are zero on disk.
struct AccountData {
    uint8_t reserved0[32];
    uint8_t rememberPassword;
    char userName[64];
    char password[32];
    uint8_t reserved1[3];
    int32_t accountId;
    char gameServerHost[32];
    char gameServerPort[32];
    char serverKey[32];
    uint8_t reserved2[16];
    uint8_t chapterTipShown[6];
    uint8_t reserved3[26];
};
static_assert(sizeof(AccountData) == 280, "AccountData is the 280-byte account file image");

struct CheckPointSel {
    char chapterKey[32];
    char checkPointKey[32];
    char battleKey[32];
    int32_t gameKind;
};

// The reply's p5 list in order; only the first is shown.
struct PlayReward {
    int32_t expGain;
    int32_t reward2;
    int32_t reward3;
    int32_t reward4;
};

// The reply's p6 items in order (the eighth is skipped) and the characters of p7.
struct PlayResult {
    char resultId[32];
    int32_t value2;
    int32_t playSeconds;
    int32_t value4;
    int32_t value5;
    int32_t value6;
    int32_t stars;
    char resultText[32];
    int32_t lastValue;
    char learnedChars[5][32];
};

struct PlayState {
    int32_t gameId;
    int32_t duelScore1;
    int32_t duelScore2;
    int32_t cishu;    // the result box: times played
    int32_t chengji;  // this play's score
    int32_t zuigao;   // the best score
    int32_t reward3;
    int32_t reward5;
    int32_t attrType;  // 1 shuli, 2 jiyi, 3 wenyi, 4 jiaoliu, 5 shiziliang
    int32_t attrBefore;
    uint8_t attrRaised;
    int32_t buffPrice;
    uint8_t buffBought;
    int32_t price;  // the happiness a start of gameId costs, for a replay from its result
    // The characters due for review that the play's start reply named: a checkpoint prefers
    // them as its rewards, a picture and character drill as its pairs.
    int32_t dueChars[20];
    int32_t dueCharCount;
};

struct WorldState {
    uint8_t regionCached[5];
    int32_t regionIndex;  // 0..4, the current WorldRegion
    char finishAnimNames[5][32];
    char fileName[32];
    uint8_t openAnimShown[5];
    int32_t buySelection;  // -1 none
};

// Character id n (1-based, across all regions) is slot (n - 1) % 100 of region (n - 1) / 100.
struct WorldRegion {
    char wordSetKey[32];
    char slotPictures[10][32];
    int32_t slotState[10];  // 0 not owned, 1 owned, 2 learned
    int32_t slotCharId[10];
    int32_t stage;  // 0 jigsaw, other values word games
    int32_t charLearned[100];
    char charNames[100][32];
    uint8_t regionLoaded;
};

// Hub levels from "SmallGame.xml"; 0 means always open.
struct LevelGates {
    int32_t memoryLv;
    int32_t reactionLv;
    int32_t worldLv;
    int32_t duelLv;
};

constexpr int kWorldRegionCount = 5;

// The process-wide game state. Screens hand choices to each other by writing here before a
// switch. Each record is allocated once and never replaced, so a pointer to one stays valid for
// the whole run. Main thread only.
class GameData {
  public:
    static GameData* SharedGameData();

    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    int32_t sceneId = 0;
    uint8_t soundOn = 1;
    AccountData* const account;
    CheckPointSel* const selection;
    RoleData* const role;
    PlayReward* const reward;
    PlayResult* const result;
    PlayState* const play;
    WorldState* const world;
    WorldRegion* const regions;  // kWorldRegionCount records
    int32_t overlayOrigin = 0;   // where the open box came from: a kit::origin value
    int32_t bestCombo = 0;
    int32_t worldBuyValue = 0;
    int32_t worldBuyTag = 0;
    // The reviews waiting today (the hub's badge), as the sign-in and the settlements report.
    int32_t dueReviews = 0;
    // The minutes of play left today under a parent's limit as the server last said (-1: no
    // limit), and the game clock's seconds when it said so.
    int32_t minutesLeft = -1;
    int32_t minutesLeftAt = 0;
    // The parent corner's pairing code the role panel shows behind its gate ("" until asked).
    char parentCode[8] = {};
    char lastUserName[64] = {};
    LevelGates* const gates;
    std::string appVersion;

    // Sound names may carry any extension: the text from the last "." is replaced by ".ogg"
    // (a name without a dot gets ".ogg" added), since the resources hold only Ogg files.
    void GamePlayMusic(const std::string& name, bool loop);
    // 0 when sound is off or the file is missing.
    unsigned GamePlayEffect(const std::string& name, bool loop);
    void GameStopMusic();
    void GameStopEffect(unsigned handle);
    static std::string oggName(const std::string& name);

    // low + lrand48() % (high - low + 1); low (and one log line) when high < low.
    int GameRandom(int low, int high);
    // Wall-clock seconds of the game clock (the director's, which frames advance): the clock's
    // origin plus the seconds run.
    static long GetCurrentTime();
    // The game clock in milliseconds since it started: what drills time answers with.
    static int64_t NowMillis();

    // Design units to points: doubled on the large tablet only.
    static float CountDevicePos(float v);
    static double CountDevicePos(double v);
    static int CountDevicePos(int v);
    static engine::Vec2 CountDevicePos(const engine::Vec2& v);

    // Reloads the gates from key "lv" of "SmallGame.xml".
    void readXml_lv();

    // The save files in the writable directory (SaveFiles.h): "Login.dat" holding lastUserName
    // and, for a usable name, the account file named by it. Failures leave the records and the
    // files as they were and log one line.
    void LoginSaveDataFile();
    void LoginLoadDataFile();

    // Puts every record and field back to its state after construction (initialise(), then the
    // gates read again), in place: the singleton can never be rebuilt because other code keeps
    // pointers to its records, yet each test must start from a fresh game state.
    void resetForTests();

  private:
    struct Storage;
    GameData();
    explicit GameData(Storage* storage);
    ~GameData();
    // Every record zeroed and the fields at their starting values; nothing else.
    void initialise();

    Storage* storage_;
};

// The singleton's role record.
#define ROLE_DATA (GameData::SharedGameData()->role)
