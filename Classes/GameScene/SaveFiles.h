#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "GameData.h"

// The two save files in the writable directory. "Login.dat" is the 64 bytes of
// GameData::lastUserName; the account file, named by the user name itself, is a 280-byte image
// of AccountData:
//
//   offset size field             offset size field
//        0   32 zero                 136   32 gameServerHost
//       32    1 rememberPassword     168   32 gameServerPort
//       33   64 userName             200   32 serverKey, always zero on disk
//       97   32 password             232   16 zero
//      129    3 zero                 248    6 chapterTipShown
//      132    4 accountId (LE)       254   26 zero

constexpr const char* kLoginFileName = "Login.dat";
constexpr size_t kLoginFileSize = 64;
constexpr size_t kAccountFileSize = 280;

// Whether a user name may become a file name in the writable directory: not empty, not "." or
// "..", not the name of "Login.dat" itself, and free of '/', '\' and control bytes. Anything
// else must never reach a path, since the name comes from a file anyone could have written.
bool isAccountFileName(std::string_view name);

// The file image of `account`, each field at its offset: serverKey and the gaps are zero and
// every text is written up to its terminator and zero after it.
void writeAccountImage(const AccountData& account, uint8_t (&image)[kAccountFileSize]);

// Takes the fields from the first `size` bytes of an account image (a short image fills only the
// bytes it has; the rest of the record keeps its contents). serverKey is never taken from the
// image: it is emptied instead, as a key is only ever valid for the sign-in that gave it. Every
// text ends up terminated, cut at a UTF-8 boundary when the image filled it to the last byte.
void readAccountImage(const uint8_t* image, size_t size, AccountData& account);
