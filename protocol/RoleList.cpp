#include "RoleList.h"

#include "CommaList.h"

namespace protocol {
namespace {

// The integer fields by item number; the two text items have none.
constexpr int RoleList::*kInts[kRoleListItems] = {
    &RoleList::roleId,       nullptr,           &RoleList::sex,          &RoleList::exp,
    &RoleList::kaixinzhi,    &RoleList::expMax, &RoleList::kaixinzhiMax, &RoleList::level,
    &RoleList::zuonao,       &RoleList::younao, &RoleList::shuli,        &RoleList::wenyi,
    &RoleList::jiaoliu,      &RoleList::jiyi,   &RoleList::shiziliang,   &RoleList::fruit,
    &RoleList::checkPointId, nullptr,
};
constexpr int kNickItem = 1;
constexpr int kPuzzleItem = 17;

// The first `limit` bytes of `item`, cut back to the start of a UTF-8 character.
std::string_view cut(std::string_view item, size_t limit) {
    if (item.size() <= limit) return item;
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(item[n]) & 0xC0) == 0x80) --n;
    // Text that is not UTF-8 at all is cut at the byte limit rather than emptied.
    return item.substr(0, n > 0 ? n : limit);
}

}  // namespace

std::string writeRoleList(const RoleList& role) {
    std::string out;
    for (int n = 0; n < kRoleListItems; ++n) {
        if (n == kNickItem) {
            out += role.nickName;
        } else if (n == kPuzzleItem) {
            out += role.puzzleProgress;
        } else {
            out += std::to_string(role.*kInts[n]);
        }
        out += ',';
    }
    return out;
}

int readRoleList(std::string_view text, RoleList& role) {
    int n = 0;
    for (; n < kRoleListMaxItems; ++n) {
        size_t comma = text.find(',');
        if (comma == std::string_view::npos) break;
        std::string_view item = cut(text.substr(0, comma), kRoleItemBytes);
        text.remove_prefix(comma + 1);
        if (n >= kRoleListItems) continue;
        if (n == kNickItem) {
            role.nickName = item;
        } else if (n == kPuzzleItem) {
            role.puzzleProgress = item;
        } else {
            role.*kInts[n] = textToInt(item);
        }
    }
    return n;
}

}  // namespace protocol
