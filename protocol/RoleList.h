#pragma once
#include <string>
#include <string_view>

// The role as the sign-in (2000) and role-creation (2001) replies carry it in "p3": 18 items,
// each followed by a comma, in the order of the fields below.
namespace protocol {

struct RoleList {
    int roleId = 0;
    std::string nickName;
    int sex = 0;  // 1 boy, 0 girl
    int exp = 0;
    int kaixinzhi = 0;
    int expMax = 0;
    int kaixinzhiMax = 0;
    int level = 0;
    int zuonao = 0;
    int younao = 0;
    int shuli = 0;
    int wenyi = 0;
    int jiaoliu = 0;
    int jiyi = 0;
    int shiziliang = 0;
    int fruit = 0;
    int checkPointId = 0;
    std::string puzzleProgress;
};

constexpr int kRoleListItems = 18;
// The item number of the level, which the sign-in also keeps as the previous level.
constexpr int kRoleItemLevel = 7;
// The reader takes at most this many items (those past the 18th are ignored) ...
constexpr int kRoleListMaxItems = 1024;
// ... and reads at most this many bytes of each, cut at a UTF-8 character boundary.
constexpr size_t kRoleItemBytes = 63;

// The list text: every field in order, each followed by a comma. A text field that holds a
// comma would shift the fields after it; the server never stores one.
std::string writeRoleList(const RoleList& role);

// Reads the items of `text` into `role` in order: items up to the last comma, at most
// kRoleListMaxItems of them; a text without its comma is not read, and the fields past the
// last item read keep their values. Integers are read with textToInt. Returns the number of
// items taken (also those past the 18th).
int readRoleList(std::string_view text, RoleList& role);

}  // namespace protocol
