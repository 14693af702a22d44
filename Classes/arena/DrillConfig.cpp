/*
 * Turns the comma lists of the swipe drills and the Schulte table into typed structs, and refuses
 * a value that a game could not run with. One table holds what differs between the four swipe
 * drills, so the drill reader asks a member's flags, not its game id. A value is split into
 * strings and counted first, then read strictly in order. The usability check chains the table
 * lookup, the fetch from the XML store and the matching reader, and hands the reason for a refusal
 * back through `problem`.
 */
#include "arena/DrillConfig.h"

#include <cstdlib>
#include <vector>

#include "GameScene/GameXml.h"
#include "kit/SceneIds.h"
#include "protocol/CommaList.h"

namespace {
// The longest value needs 24 items, so this cap bounds the work without cutting off an item that
// is used.
constexpr int kMostItems = 1024;
constexpr size_t kLongestName = 31;

// Entries are filled by position and must follow the field order of DrillMember. Pointers into the
// table are handed out and kept by the drills, so it has to live as long as the program.
const DrillMember kMembers[] = {
    {1001, "KuangChang2", "BP1", false, false, "fanying_wanfa_01.png", true, true,
     kit::origin::kReactionList, 0.1f},
    {1002, "KuangChang3", "BP3", false, true, "fanying_wanfa_02.png", false, false,
     kit::origin::kReactionList, 0.1f},
    {2001, "KuangChang", "BP2", true, false, "jiyi_wanfa_01.png", false, false,
     kit::origin::kMemoryList, 2.0f},
    {2002, "KuangChang4", "BP4", true, true, "jiyi_wanfa_02.png", false, false,
     kit::origin::kMemoryList, 2.0f},
};

std::vector<std::string> items(std::string_view value) {
    std::vector<std::string> out;
    std::string list(value);
    std::string item;
    while (static_cast<int>(out.size()) < kMostItems && takeCommaItem(list, item))
        out.push_back(item);
    return out;
}

// Gives false in every case, so a bool function can return it directly; the readers ignore the
// result and return nullopt themselves.
bool refuse(std::string* problem, const std::string& why) {
    if (problem) *problem = why;
    return false;
}
}  // namespace

const DrillMember* drillMember(int gameId) {
    for (const DrillMember& m : kMembers)
        if (m.gameId == gameId) return &m;
    return nullptr;
}

std::optional<DrillConfig> readDrillConfig(const DrillMember& member, std::string_view value,
                                           std::string* problem) {
    // This comes to 17 items for 1001, 23 for 1002, 18 for 2001 and 24 for 2002. The count is
    // checked before anything is read because `next` indexes without a bounds check.
    size_t need = 7 + kDrillPictures * (member.paired ? 2 : 1) + (member.memory ? 1 : 0) + 4;
    std::vector<std::string> it = items(value);
    if (it.size() < need) {
        refuse(problem, std::to_string(it.size()) + " items of " + std::to_string(need));
        return std::nullopt;
    }
    DrillConfig c;
    size_t i = 0;
    // Each call moves on by one item, so the order of the assignments below is the format itself.
    auto next = [&] { return textToInt(it[i++]); };
    // Every member but 1001 reads a real duration; 1001 reads the whole number.
    c.duration = member.wholeNumberBar ? textToInt(it[i]) : std::strtod(it[i].c_str(), nullptr);
    ++i;
    c.goodPts = next();
    c.goodMs = next();
    c.perfectPts = next();
    c.perfectMs = next();
    c.comboPts = next();
    c.comboMs = next();
    for (int k = 0; k < kDrillPictures; ++k) c.setA[k] = it[i++];
    if (member.paired)
        for (int k = 0; k < kDrillPictures; ++k) c.setB[k] = it[i++];
    if (member.memory) c.memorizeSec = next();
    c.flyCs = next();
    c.bounceCs = next();
    c.buffPrice = next();
    c.buffSeconds = next();

    for (int k = 0; k < kDrillPictures; ++k) {
        for (const std::string* name : {&c.setA[k], member.paired ? &c.setB[k] : nullptr}) {
            if (name && (name->empty() || name->size() > kLongestName)) {
                refuse(problem, "picture " + std::to_string(k + 1) + " has no usable name");
                return std::nullopt;
            }
        }
    }
    // Written as a negation so that a NaN, which strtod accepts as text, is refused too.
    if (!(c.duration > 0)) {
        refuse(problem, "a duration of " + it[0]);
        return std::nullopt;
    }
    // With 100 s the whole-number quotient is still 1 percent a second; with 101 s it is 0.
    if (member.wholeNumberBar && c.duration > 100) {
        refuse(problem, "a duration above 100 s never drains the bar");
        return std::nullopt;
    }
    return c;
}

std::optional<ShulteConfig> readShulteConfig(std::string_view value, std::string* problem) {
    std::vector<std::string> it = items(value);
    if (it.size() < 9) {
        refuse(problem, std::to_string(it.size()) + " items of 9");
        return std::nullopt;
    }
    ShulteConfig c;
    // The order of these pointers is the order of the items in the value.
    int* fields[] = {&c.duration, &c.goodPts, &c.goodMs,    &c.perfectPts, &c.perfectMs,
                     &c.comboPts, &c.comboMs, &c.buffPrice, &c.buffSeconds};
    for (size_t k = 0; k < 9; ++k) *fields[k] = textToInt(it[k]);
    if (c.duration <= 0) {
        refuse(problem, "a duration of " + it[0]);
        return std::nullopt;
    }
    if (c.duration > 100) {
        refuse(problem, "a duration above 100 s never drains the bar");
        return std::nullopt;
    }
    return c;
}

std::string arenaConfigValue(int gameId) {
    const DrillMember* member = drillMember(gameId);
    // 1003 has no entry in the member table, so it is let through by its id.
    if (!member && gameId != 1003) return "";
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath(member ? "kuangchang.xml" : "shuerte.xml");
    return GameXml::sharedGameXml()->getStringForKey(member ? member->key : "BP1", "");
}

bool arenaConfigUsable(int gameId, std::string* problem) {
    const DrillMember* member = drillMember(gameId);
    if (!member && gameId != 1003) return true;
    std::string value = arenaConfigValue(gameId);
    if (value.empty()) return refuse(problem, "no configuration");
    return member ? readDrillConfig(*member, value, problem).has_value()
                  : readShulteConfig(value, problem).has_value();
}
