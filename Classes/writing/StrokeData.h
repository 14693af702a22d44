#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Every character's strokes as the content generator writes them (GameResHD/strokes.txt, from
// hanzi-writer-data): in writing order, each its outline and its median. Coordinates are the
// data's own: a 1024 box with y up, the top at y = 900 (to a y-down picture: x, 900 - y).
namespace writing {

struct Point {
    float x = 0;
    float y = 0;
};

// One piece of an outline: move, line, quadratic or cubic curve to `to`, or close.
struct PathOp {
    enum class Kind { Move, Line, Quad, Cubic, Close };
    Kind kind = Kind::Move;
    Point c1, c2, to;  // c1 for Quad, c1 and c2 for Cubic
};

struct Stroke {
    std::vector<PathOp> outline;
    std::vector<Point> median;  // at least two points, from where the pen starts
    float medianLength = 0;     // along the polyline
};

struct CharacterStrokes {
    std::string name;  // the character, UTF-8
    int id = 0;        // its id in the character table
    std::string pinyin;
    std::vector<Stroke> strokes;
};

// The top of the character box in data coordinates (the data's y axis points up).
constexpr float kBoxTop = 900.0f;
constexpr float kBoxSize = 1024.0f;

// Reads the whole file's text; false (one log line) when a record is malformed, keeping none.
class StrokeLibrary {
  public:
    bool parse(std::string_view text);
    const CharacterStrokes* find(std::string_view name) const;
    const CharacterStrokes* findById(int id) const;
    size_t size() const { return characters_.size(); }

    // The game's library, read from GameResHD/strokes.txt the first time it is asked for;
    // empty (and read again at the next call) when the file is missing or malformed.
    static const StrokeLibrary& shared();

  private:
    std::vector<CharacterStrokes> characters_;
    std::unordered_map<std::string, size_t> index_;
};

// The path data reader: "M518 382Q572 385 623 389Z", commands M L Q C Z (absolute).
bool parseOutline(std::string_view text, std::vector<PathOp>& out);

}  // namespace writing
