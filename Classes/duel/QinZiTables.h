#pragma once
#include <map>
#include <string>

// One parent-child game of "qinzilist.xml".
struct QZ_GameListStruct {
    int id = 0;
    char name[32] = {};  // stem of the button pictures
    int needLevel = 0;
    int needChars = 0;  // learned characters (RoleData.shiziliang)
    int price = 0;      // happiness points
};

// One duel picture of "qinziID.xml".
struct QZ_SpriteStruct {
    int id = 0;  // type * 1000 + k
    char frame[32] = {};
    int kind = 0;  // monkey face of the player who claims it: 1 or 3 glad, 2 sour
    int score = 0;
};

// One wave of "qinzi.xml".
struct QZ_GuanKaStruct {
    int number = 0;
    int stored = 0;
    int type2Least = 0, type2Most = 0;
    int type1Least = 0, type1Most = 0;
    int type3Least = 0, type3Most = 0;
    double unused = 0;
    double next = 0, nextLess = 0;  // the next wave starts next - nextLess seconds later
    double seconds() const { return next - nextLess; }
};

// The three parent-child tables, read once a screen needs them and kept for the whole process.
class QinZiTables {
  public:
    static constexpr int kWaveCount = 15;
    static constexpr int kTypeCount = 3;

    static QinZiTables* shared();

    // "qinzilist.xml": entries by position 1, 2, ...; reading again replaces the entries at the
    // same positions.
    void readGames();
    // "qinziID.xml": the three counts and the pictures by id (an id of 0 is not stored).
    void readSprites();
    // "qinzi.xml": waves 1..15 (a wave whose item 1 is not above 0 is not stored).
    void readWaves();

    int gameCount() const { return gameCount_; }
    const QZ_GameListStruct* gameAt(int position) const;
    const QZ_GameListStruct* gameById(int id) const;
    // N1, N2, N3 for type 1..3; 0 for any other type.
    int spriteCount(int type) const;
    const QZ_SpriteStruct* sprite(int id) const;
    const QZ_GuanKaStruct* wave(int number) const;

    // For tests that start from other files.
    void clear();

  private:
    QinZiTables() = default;
    int gameCount_ = 0;
    std::map<int, QZ_GameListStruct> games_;
    int counts_[kTypeCount] = {};
    std::map<int, QZ_SpriteStruct> sprites_;
    std::map<int, QZ_GuanKaStruct> waves_;
};
