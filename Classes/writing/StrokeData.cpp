/*
 * Turns the stroke text into CharacterStrokes records and finds them again by name or id.
 * StrokeLibrary::parse pulls lines through nextLine: a heading, then an outline line and a median
 * line for each stroke the heading counts. It builds everything in locals and moves them into the
 * members once the whole text has been read, so a failed parse leaves the earlier contents in
 * place. index_ holds positions in characters_, so the two must change together.
 */
#include "writing/StrokeData.h"

#include <charconv>
#include <cmath>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace writing {
namespace {

constexpr const char* kFile = "GameResHD/strokes.txt";
constexpr int kMostStrokes = 64;

// A reader over one line of numbers and command letters.
struct Cursor {
    std::string_view s;
    size_t at = 0;

    void skipSpaces() {
        while (at < s.size() && s[at] == ' ') ++at;
    }
    // Reads whole numbers only. In "12.5" it takes 12 and stops at the point, where the next read
    // fails, so a decimal makes the line malformed.
    bool number(float& out) {
        skipSpaces();
        int value = 0;
        const char* begin = s.data() + at;
        auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
        if (ec != std::errc()) return false;
        at += static_cast<size_t>(end - begin);
        out = static_cast<float>(value);
        return true;
    }
    bool point(Point& p) { return number(p.x) && number(p.y); }
    bool done() {
        skipSpaces();
        return at >= s.size();
    }
};

// Blank lines and lines starting with # are passed over, so they may stand even between a heading
// and its strokes. After a last line without a newline, `at` ends one past the text's size, which
// the loop test also takes as the end.
bool nextLine(std::string_view text, size_t& at, std::string_view& line) {
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() != '#') return true;
    }
    return false;
}

// An odd count of numbers fails, as the last point lacks its y. For "0 0 3 4 3 10" the length is 5
// + 6 = 11.
bool parseMedian(std::string_view text, std::vector<Point>& out, float& length) {
    Cursor c{text};
    out.clear();
    while (!c.done()) {
        Point p;
        if (!c.point(p)) return false;
        out.push_back(p);
    }
    length = 0;
    for (size_t i = 1; i < out.size(); ++i)
        length += std::hypot(out[i].x - out[i - 1].x, out[i].y - out[i - 1].y);
    return out.size() >= 2;
}

// "<char> <id> <pinyin> <strokes>"
bool parseHead(std::string_view line, CharacterStrokes& ch, int& count) {
    size_t a = line.find(' ');
    // A missing space carries npos on to c, so one test covers all three. In "x 7 yi 2" the spaces
    // are at 1, 3 and 6, so the pinyin is the two bytes from 4.
    size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    size_t c = b == std::string_view::npos ? b : line.find(' ', b + 1);
    if (c == std::string_view::npos || a == 0) return false;
    ch.name = std::string(line.substr(0, a));
    ch.pinyin = std::string(line.substr(b + 1, c - b - 1));
    std::string_view id = line.substr(a + 1, b - a - 1);
    std::string_view n = line.substr(c + 1);
    auto r1 = std::from_chars(id.data(), id.data() + id.size(), ch.id);
    auto r2 = std::from_chars(n.data(), n.data() + n.size(), count);
    return r1.ec == std::errc() && r1.ptr == id.data() + id.size() && r2.ec == std::errc() &&
           r2.ptr == n.data() + n.size() && count > 0 && count <= kMostStrokes;
}

}  // namespace

// "M518 382Q572 385 623 389Z" gives a Move, a Quad and a Close. Each piece needs its own letter:
// in "M0 0L1 2 3 4" the 3 is taken for a command and the outline is refused, as is one that does
// not begin with M.
bool parseOutline(std::string_view text, std::vector<PathOp>& out) {
    Cursor c{text};
    out.clear();
    bool started = false;
    while (!c.done()) {
        char command = c.s[c.at++];
        PathOp op;
        bool ok = true;
        switch (command) {
            case 'M':
                op.kind = PathOp::Kind::Move;
                ok = c.point(op.to);
                started = true;
                break;
            case 'L':
                op.kind = PathOp::Kind::Line;
                ok = c.point(op.to);
                break;
            case 'Q':
                op.kind = PathOp::Kind::Quad;
                ok = c.point(op.c1) && c.point(op.to);
                break;
            case 'C':
                op.kind = PathOp::Kind::Cubic;
                ok = c.point(op.c1) && c.point(op.c2) && c.point(op.to);
                break;
            case 'Z':
                op.kind = PathOp::Kind::Close;
                break;
            default:
                return false;
        }
        if (!ok || !started) return false;
        out.push_back(op);
    }
    return !out.empty();
}

bool StrokeLibrary::parse(std::string_view text) {
    std::vector<CharacterStrokes> read;
    std::unordered_map<std::string, size_t> index;
    size_t at = 0;
    std::string_view line;
    int lineNo = 0;
    while (nextLine(text, at, line)) {
        ++lineNo;
        CharacterStrokes ch;
        int count = 0;
        if (!parseHead(line, ch, count)) {
            engine::Log::line("strokes: record %d: bad heading", lineNo);
            return false;
        }
        ch.strokes.resize(static_cast<size_t>(count));
        for (Stroke& stroke : ch.strokes) {
            std::string_view outline;
            std::string_view median;
            if (!nextLine(text, at, outline) || !nextLine(text, at, median) ||
                !parseOutline(outline, stroke.outline) ||
                !parseMedian(median, stroke.median, stroke.medianLength)) {
                engine::Log::line("strokes: %s: a stroke is malformed", ch.name.c_str());
                return false;
            }
        }
        // The position is taken before push_back, so it is the place this record is about to fill.
        if (!index.emplace(ch.name, read.size()).second) {
            engine::Log::line("strokes: %s twice", ch.name.c_str());
            return false;
        }
        read.push_back(std::move(ch));
    }
    characters_ = std::move(read);
    index_ = std::move(index);
    return true;
}

// The pointer goes into characters_ and holds until the next successful parse replaces the vector.
const CharacterStrokes* StrokeLibrary::find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &characters_[it->second];
}

const CharacterStrokes* StrokeLibrary::findById(int id) const {
    for (const CharacterStrokes& ch : characters_) {
        if (ch.id == id) return &ch;
    }
    return nullptr;
}

const StrokeLibrary& StrokeLibrary::shared() {
    static StrokeLibrary library;
    if (library.size() == 0) {
        std::string text = engine::FileUtils::getInstance()->getStringFromFile(kFile);
        if (text.empty() || !library.parse(text)) engine::Log::line("strokes: %s not read", kFile);
    }
    return library;
}

}  // namespace writing
