/*
 * Breaks a paragraph into display lines in three steps. ICU gives the byte offsets where a break
 * is allowed, a greedy walk fills each line from them, cutting inside a piece that is too wide by
 * itself, and a last step may move the final break back. `starts` and `ends` hold byte offsets
 * paired by index, and the lines are cut from them at the end.
 */
#include "engine/render/LineBreaker.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Byte offsets of `text` where a break is allowed by `iterator`, the end included.
std::vector<size_t> boundaries(const std::string& text, icu::BreakIterator* iterator) {
    std::vector<size_t> out;
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    // UTF-16 offsets to byte offsets, counted along the string once.
    std::vector<size_t> bytesAt(static_cast<size_t>(u.length()) + 1, text.size());
    int32_t unit = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(text.size()) && unit < u.length();) {
        bytesAt[static_cast<size_t>(unit)] = static_cast<size_t>(i);
        UChar32 c;
        U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
        // Ill-formed bytes give a negative code; fromUTF8 puts U+FFFD for them, one unit, so the
        // count stays in step. Characters above U+FFFF take two units. For "a，b" the table ends as
        // 0, 1, 4, 5.
        unit += U16_LENGTH(c < 0 ? 0xFFFD : c);
    }
    iterator->setText(u);
    // next() moves before it reports, so offset 0 is not in the result.
    for (int32_t b = iterator->next(); b != icu::BreakIterator::DONE; b = iterator->next())
        out.push_back(bytesAt[static_cast<size_t>(b)]);
    return out;
}

std::unique_ptr<icu::BreakIterator> makeIterator(bool lines) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale zh("zh");
    std::unique_ptr<icu::BreakIterator> it(
        lines ? icu::BreakIterator::createLineInstance(zh, status)
              : icu::BreakIterator::createCharacterInstance(zh, status));
    if (U_FAILURE(status)) {
        Log::line("LineBreaker: ICU cannot break text: %s", u_errorName(status));
        return nullptr;
    }
    return it;
}

UChar32 firstCodePoint(const std::string& s, size_t at) {
    int32_t i = static_cast<int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(s.data(), i, static_cast<int32_t>(s.size()), c);
    return c;
}

// Closing punctuation and the like, which may not begin a line.
bool mayNotStartLine(UChar32 c) {
    switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
        case U_LB_EXCLAMATION:
        case U_LB_INFIX_NUMERIC:
        case U_LB_NONSTARTER:
        case U_LB_CONDITIONAL_JAPANESE_STARTER:
        case U_LB_QUOTATION:
            // All the cases above share this line. Straight quotes and the opening curly ones have
            // the quotation class too, but can open a phrase, so they may begin a line.
            return c != '"' && c != '\'' && c != 0x201C && c != 0x2018;
        default:
            return false;
    }
}

bool isClauseMark(UChar32 c) {
    return c == 0xFF0C || c == 0x3001 || c == 0xFF1B || c == 0xFF1A || c == ',' || c == ';';
}

std::string trimEnd(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

size_t characterCount(const std::string& s) {
    size_t n = 0;
    // Counts the bytes that are not UTF-8 continuation bytes: "吧。" is six bytes and gives 2.
    for (size_t i = 0; i < s.size(); ++i) n += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::vector<std::string> breakLines(const std::string& text, int maxWidth,
                                    const std::function<int(const std::string&)>& measure) {
    if (text.empty() || maxWidth <= 0) return {text};
    // Made on the first call and kept, so if either cannot be made, later calls return their text
    // whole too.
    static std::unique_ptr<icu::BreakIterator> lineIt = makeIterator(true);
    static std::unique_ptr<icu::BreakIterator> charIt = makeIterator(false);
    if (!lineIt || !charIt) return {text};
    const std::vector<size_t> allowed = boundaries(text, lineIt.get());
    auto fits = [&](size_t from, size_t to) {
        // Trailing spaces are dropped from the finished line, so they do not count towards its
        // width.
        return measure(trimEnd(text.substr(from, to - from))) <= maxWidth;
    };

    // Greedy: each line takes as many allowed pieces as fit. `starts` are where lines begin.
    std::vector<size_t> starts{0};
    std::vector<size_t> ends;
    size_t start = 0;
    size_t k = 0;
    while (start < text.size()) {
        size_t end = start;
        // `k` carries on from line to line. After a cut inside a piece, offsets at or before
        // `start` are stepped over.
        while (k < allowed.size() && (allowed[k] <= start || fits(start, allowed[k]))) {
            if (allowed[k] > start) end = allowed[k];
            ++k;
        }
        if (end == start) {
            // Not even the next piece fits: cut it between characters, but keep closing
            // punctuation with the character before it.
            size_t pieceEnd = k < allowed.size() ? allowed[k] : text.size();
            std::vector<size_t> chars =
                boundaries(text.substr(start, pieceEnd - start), charIt.get());
            // The first character is taken even if it is too wide, so each line moves forward and
            // the loop ends.
            size_t cut = start + chars.front();
            for (size_t c : chars) {
                if (start + c > cut && !fits(start, start + c)) break;
                cut = start + c;
            }
            // This may pass maxWidth: with room for four characters, "abcd)ef" is cut after ")",
            // not before it.
            while (cut < pieceEnd && mayNotStartLine(firstCodePoint(text, cut))) {
                auto next = std::upper_bound(chars.begin(), chars.end(), cut - start);
                cut = next == chars.end() ? pieceEnd : start + *next;
            }
            end = cut;
        }
        ends.push_back(end);
        start = end;
        if (start < text.size()) starts.push_back(start);
    }

    // An orphan of one or two characters pulls the break back to the last clause mark of the
    // line before, when what moves down still fits.
    if (ends.size() >= 2) {
        size_t lastStart = starts.back();
        std::string last = trimEnd(text.substr(lastStart));
        // With room for eight characters, "今天很好，我们走吧。" first breaks before "吧。"; two characters
        // are left, so the break moves to after "，".
        if (characterCount(last) <= 2) {
            size_t prevStart = starts[starts.size() - 2];
            for (auto it = allowed.rbegin(); it != allowed.rend(); ++it) {
                size_t b = *it;
                if (b >= lastStart) continue;
                if (b <= prevStart) break;
                size_t mark = b;
                while (mark > prevStart && text[mark - 1] == ' ') --mark;
                if (mark == prevStart) continue;  // only spaces before it: no mark to find
                size_t before = mark;
                // Steps back over continuation bytes to the first byte of the character before the
                // break.
                do {
                    --before;
                } while (before > prevStart &&
                         (static_cast<unsigned char>(text[before]) & 0xC0) == 0x80);
                if (!isClauseMark(firstCodePoint(text, before))) continue;
                // An earlier mark would move down still more text, so the search stops here.
                if (!fits(b, text.size())) break;
                // The end of one line and the start of the next move together, so no text is lost
                // or repeated.
                ends[ends.size() - 2] = b;
                starts.back() = b;
                break;
            }
        }
    }

    std::vector<std::string> lines;
    for (size_t i = 0; i < starts.size(); ++i)
        lines.push_back(trimEnd(text.substr(starts[i], ends[i] - starts[i])));
    return lines;
}

}  // namespace engine
