#pragma once
#include <cstdint>
#include <string>

// The signed sign-in text that the desktop stand-in of the Java side hands to the game and that
// the reference login server checks: "v1.<account>.<expiry>.<mac>", where expiry is Unix seconds
// and mac the lower-case hex HMAC-SHA-256 of "v1.<account>.<expiry>" under the shared secret.

// True for 1 to 31 characters of [A-Za-z0-9_-].
bool isPlatformAccountName(const std::string& account);

// "" when the account name is not valid, the expiry is negative or the secret is empty.
std::string makePlatformToken(const std::string& account, int64_t expiresAt,
                              const std::string& secret);

// True, with the account filled in, when the text is well formed, signed with this secret and
// not yet expired at `now` (Unix seconds). The account is left alone otherwise.
bool verifyPlatformToken(const std::string& text, const std::string& secret, int64_t now,
                         std::string& account);

// $XDG_DATA_HOME/sprout/platform-secret, or ~/.local/share/sprout/platform-secret.
std::string defaultPlatformSecretPath();

// Reads the secret (the file's text without trailing white space). A missing file is created
// first, mode 0600, holding 32 random bytes from the operating system as hex; its folders are
// made as needed. False with a reason in `error` (never the secret itself) when the file cannot
// be read or written, or holds no secret.
bool loadPlatformSecret(const std::string& path, std::string& secret, std::string& error);
