/*
 * Turns a JSON layout into a tree of widgets. The text is parsed and checked for a root object, a
 * scale is worked out from the design size, and a Builder then walks the tree recursively. For
 * each widget it creates the object by type name, applies the properties of that type, then
 * geometry and state, and adds the children last. A property that fails its check is logged and
 * skipped, while a widget that cannot be built is left out with everything below it. The name of
 * the widget being read is kept in the Builder for the log lines, so it has to be restored after
 * each child.
 */
#include "engine/ui/LayoutReader.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"

namespace engine::ui {
namespace {

// Two JSON levels a widget (its object inside its parent's "children"), with room for the
// picture objects; past it the text cannot be a layout we could build.
constexpr int kMaxJsonDepth = 200;

// An empty name means that no usable picture was given; callers test for that.
struct Picture {
    std::string name;
    TextureResType type = TextureResType::Local;
};

// Serves one document: source, folder and unit stay fixed, while current_ follows the widget being
// read.
class Builder {
  public:
    // `unit`: design points of the running screen per point of the file.
    Builder(std::string source, float unit) : source_(std::move(source)), unit_(unit) {
        // Keeps the slash: "a/b.json" gives "a/". A source without a slash gives an empty folder,
        // which turns off the lookup beside the layout in resolveFile.
        size_t slash = source_.find_last_of('/');
        folder_ = slash == std::string::npos ? std::string() : source_.substr(0, slash + 1);
    }

    // Returns nullptr for a value that is not an object, for too deep a nesting and for an unknown
    // type; addChildren then carries on with the next sibling.
    Widget* build(const Json::Value& v, int depth = 0) {
        if (!v.isObject()) {
            Log::line("LayoutReader: %s: a widget is not an object, skipped", source_.c_str());
            return nullptr;
        }
        // The root has depth 0, so 65 levels of widgets can be built. A widget at depth d lies 2 +
        // 2d JSON levels down, so depth 64 is level 130, well within kMaxJsonDepth; raising one
        // limit means checking the other.
        if (depth > kMaxWidgetDepth) {
            Log::line("LayoutReader: %s: widgets nested deeper than %d, the rest skipped",
                      source_.c_str(), kMaxWidgetDepth);
            return nullptr;
        }
        std::string type = text(v, "type", "");
        Widget* w = create(type);
        if (!w) {
            Log::line("LayoutReader: %s: unknown widget type '%s' (name '%s'), skipped",
                      source_.c_str(), type.c_str(), rawText(v, "name").c_str());
            return nullptr;
        }
        // Cleared first, so that a complaint about "name" itself does not carry the name of the
        // widget read before.
        current_ = "";
        current_ = text(v, "name", "");
        w->setName(current_);
        int tag = 0;
        if (integer(v, "tag", INT32_MIN, INT32_MAX, tag)) w->setTag(tag);
        // Comes after setName, because a button without a name takes one from its picture, and
        // before applyGeometry, so that a size in the file is applied after any size taken from a
        // picture.
        applyTypeProperties(type, w, v);
        applyGeometry(w, v);
        applyState(w, v);
        if (type == "ScrollView") applyScrollView(static_cast<ScrollView*>(w), v);
        addChildren(type, w, v, depth);
        return w;
    }

    // Deep enough for any screen; a layout nested past it is damaged, and building it would
    // recurse without bound.
    static constexpr int kMaxWidgetDepth = 64;

  private:
    // The table is built once, at the first call, and names must match exactly, case included. A
    // new type with properties of its own also needs a branch in applyTypeProperties.
    static Widget* create(const std::string& type) {
        static const std::map<std::string, std::function<Widget*()>> factories = {
            {"Widget", [] { return Widget::create(); }},
            {"Layout", [] { return Layout::create(); }},
            {"Button", [] { return Button::create(); }},
            {"ImageView", [] { return ImageView::create(); }},
            {"Text", [] { return Text::create(); }},
            {"TextBMFont", [] { return TextBMFont::create(); }},
            {"LoadingBar", [] { return LoadingBar::create(); }},
            {"PageView", [] { return PageView::create(); }},
            {"ScrollView", [] { return ScrollView::create(); }},
            {"TextField", [] { return TextField::create(); }},
        };
        auto it = factories.find(type);
        return it == factories.end() ? nullptr : it->second();
    }

    void malformed(const char* key, const char* expected) {
        Log::line("LayoutReader: %s: widget '%s': '%s' must be %s", source_.c_str(),
                  current_.c_str(), key, expected);
    }

    // The checked readers below leave `out` alone and log one line when the property has the
    // wrong type or range; jsoncpp's own conversions would throw instead.
    static std::string rawText(const Json::Value& v, const char* key) {
        // Logs nothing itself, so the message about an unknown type stays a single line. The
        // lookup does not add a missing key, and it needs an object, which build has checked.
        const Json::Value* p = v.find(key, key + std::char_traits<char>::length(key));
        return p && p->isString() ? p->asString() : std::string();
    }

    // An absent key gives the fallback silently; a key present with another type, null included,
    // gives it with a log line.
    std::string text(const Json::Value& v, const char* key, const char* fallback) {
        const Json::Value* p = v.find(key, key + std::char_traits<char>::length(key));
        if (!p) return fallback;
        if (!p->isString()) {
            malformed(key, "a text");
            return fallback;
        }
        return p->asString();
    }

    bool integer(const Json::Value& v, const char* key, int64_t lo, int64_t hi, int& out) {
        const Json::Value* p = v.find(key, key + std::char_traits<char>::length(key));
        if (!p) return false;
        // The range is checked in 64 bits before narrowing, so 3000000000 is refused instead of
        // wrapping. The limits passed in must themselves fit an int.
        if (!p->isInt64() || p->asInt64() < lo || p->asInt64() > hi) {
            std::string expected =
                "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
            malformed(key, expected.c_str());
            return false;
        }
        out = static_cast<int>(p->asInt64());
        return true;
    }

    // Finite and within +-kMaxCoordinate: no layout needs more, and larger values overflow the
    // integer pixel arithmetic of the renderers.
    static constexpr double kMaxCoordinate = 1e6;

    static bool finiteNumber(const Json::Value& p) {
        // isNumeric has to come first, as asDouble throws on a text or an array.
        return p.isNumeric() && std::isfinite(p.asDouble()) &&
               std::fabs(p.asDouble()) <= kMaxCoordinate;
    }

    bool number(const Json::Value& v, const char* key, float& out) {
        const Json::Value* p = v.find(key, key + std::char_traits<char>::length(key));
        if (!p) return false;
        if (!finiteNumber(*p)) {
            malformed(key, "a number");
            return false;
        }
        out = p->asFloat();
        return true;
    }

    bool flag(const Json::Value& v, const char* key, bool& out) {
        const Json::Value* p = v.find(key, key + std::char_traits<char>::length(key));
        if (!p) return false;
        // Strict on purpose of the format: 0, 1 and "true" are refused, not converted.
        if (!p->isBool()) {
            malformed(key, "true or false");
            return false;
        }
        out = p->asBool();
        return true;
    }

    bool readPair(const Json::Value& v, const char* key, float& a, float& b) {
        if (!v.isMember(key)) return false;
        const Json::Value& p = v[key];
        // Both numbers are checked before either is stored, so a bad pair changes neither output.
        if (!p.isArray() || p.size() != 2 || !finiteNumber(p[0]) || !finiteNumber(p[1])) {
            malformed(key, "[number, number]");
            return false;
        }
        a = p[0].asFloat();
        b = p[1].asFloat();
        return true;
    }

    // A fourth number is accepted only when the caller passes `alpha`, and with three numbers
    // `alpha` keeps the caller's value.
    bool readColor(const Json::Value& v, const char* key, Color3B& c, int* alpha = nullptr) {
        if (!v.isMember(key)) return false;
        const Json::Value& p = v[key];
        bool ok = p.isArray() && (p.size() == 3 || (p.size() == 4 && alpha));
        for (Json::ArrayIndex i = 0; ok && i < p.size(); ++i) ok = finiteNumber(p[i]);
        if (!ok) {
            malformed(key, alpha ? "[r, g, b] or [r, g, b, a]" : "[r, g, b]");
            return false;
        }
        auto byte = [&](Json::ArrayIndex i) {
            // Clamped before the cast, since converting an out-of-range double to uint8_t is
            // undefined. 300 becomes 255, -5 becomes 0, and 127.9 is cut to 127.
            return static_cast<uint8_t>(std::clamp(p[i].asDouble(), 0.0, 255.0));
        };
        c = {byte(0), byte(1), byte(2)};
        if (alpha && p.size() == 4) *alpha = byte(3);
        return true;
    }

    // Accepts a plain file name, an object with "file" or an object with "frame"; "file" wins when
    // both are there. An empty name returns false without a log line, and a malformed value leaves
    // `out` as it was.
    bool readPicture(const Json::Value& v, const char* key, Picture& out) {
        if (!v.isMember(key)) return false;
        const Json::Value& p = v[key];
        if (p.isString()) {
            out = {resolveFile(p.asString()), TextureResType::Local};
            return !out.name.empty();
        }
        if (p.isObject() && p["file"].isString()) {
            out = {resolveFile(p["file"].asString()), TextureResType::Local};
            return !out.name.empty();
        }
        if (p.isObject() && p["frame"].isString()) {
            // The sheet is loaded before the frame name is handed out, so that its frames can be
            // found by whoever loads the picture.
            if (p["sheet"].isString()) {
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(p["sheet"].asString());
            }
            out = {p["frame"].asString(), TextureResType::Plist};
            return !out.name.empty();
        }
        malformed(key, "a file name, {\"file\": name} or {\"frame\": name}");
        return false;
    }

    // Through the search paths first, then beside the layout file.
    std::string resolveFile(const std::string& name) const {
        // A name found nowhere comes back unchanged, so the widget that loads it can report it as
        // written. For layout "a/b.json", the picture "c.png" is tried as given and then as
        // "a/c.png".
        if (name.empty() || FileUtils::getInstance()->isFileExist(name)) return name;
        std::string beside = folder_ + name;
        if (!folder_.empty() && FileUtils::getInstance()->isFileExist(beside)) return beside;
        return name;
    }

    // The static casts rely on `type` being the same string that create used for `w`. Names here
    // and in the factory table must therefore stay in step.
    void applyTypeProperties(const std::string& type, Widget* w, const Json::Value& v) {
        Picture pic;
        Color3B color;
        if (type == "Layout" || type == "ScrollView" || type == "PageView") {
            auto* l = static_cast<Layout*>(w);
            // Stays 255, fully opaque, when the colour has three numbers.
            int alpha = 255;
            if (readColor(v, "backgroundColor", color, &alpha)) {
                l->setBackGroundColor(color);
                l->setBackGroundColorOpacity(static_cast<uint8_t>(alpha));
            }
            if (readPicture(v, "backgroundImage", pic)) l->setBackGroundImage(pic.name, pic.type);
            bool clip = false;
            if (flag(v, "clipping", clip)) l->setClippingEnabled(clip);
        } else if (type == "Button") {
            auto* b = static_cast<Button*>(w);
            Picture normal, pressed, disabled;
            // The results are ignored because an empty name already says there is no picture.
            // Skipping the loader then keeps the button from being given an empty name to load.
            readPicture(v, "normal", normal);
            readPicture(v, "pressed", pressed);
            readPicture(v, "disabled", disabled);
            if (!normal.name.empty()) b->loadTextureNormal(normal.name, normal.type);
            if (!pressed.name.empty()) b->loadTexturePressed(pressed.name, pressed.type);
            if (!disabled.name.empty()) b->loadTextureDisabled(disabled.name, disabled.type);
            float size = 0;
            if (v.isMember("titleFontName")) b->setTitleFontName(text(v, "titleFontName", ""));
            if (fontSize(v, "titleFontSize", size)) b->setTitleFontSize(scaledFont(size));
            if (readColor(v, "titleColor", color)) b->setTitleColor(color);
            // Comes after font, size and colour, so the label is created with them instead of
            // being changed afterwards.
            if (v.isMember("title")) b->setTitleText(text(v, "title", ""));
        } else if (type == "ImageView") {
            if (readPicture(v, "image", pic))
                static_cast<ImageView*>(w)->loadTexture(pic.name, pic.type);
        } else if (type == "Text") {
            auto* t = static_cast<Text*>(w);
            float size = 0;
            if (v.isMember("fontName")) t->setFontName(text(v, "fontName", ""));
            if (fontSize(v, "fontSize", size)) t->setFontSize(scaledFont(size));
            if (readColor(v, "color", color)) t->setColor(color);
            t->setString(text(v, "text", ""));
        } else if (type == "TextBMFont") {
            Picture map;
            readPicture(v, "charMap", map);
            if (map.type != TextureResType::Local) malformed("charMap", "a file name");
            int itemWidth = 0, itemHeight = 0;
            integer(v, "itemWidth", 0, kMaxItemSize, itemWidth);
            integer(v, "itemHeight", 0, kMaxItemSize, itemHeight);
            static_cast<TextBMFont*>(w)->setProperty(text(v, "text", ""), map.name, itemWidth,
                                                     itemHeight, text(v, "startChar", "0"));
        } else if (type == "LoadingBar") {
            auto* bar = static_cast<LoadingBar*>(w);
            if (readPicture(v, "image", pic)) bar->loadTexture(pic.name, pic.type);
            // Any word other than "right" means left.
            bar->setDirection(text(v, "direction", "left") == "right" ? LoadingBarDir::Right
                                                                      : LoadingBarDir::Left);
            // A bar without a usable "percent" is full; 150 is clamped to 100.
            float percent = 100;
            number(v, "percent", percent);
            bar->setPercent(std::clamp(percent, 0.0f, 100.0f));
        } else if (type == "TextField") {
            auto* f = static_cast<TextField*>(w);
            if (readPicture(v, "background", pic)) f->setBackground(pic.name, pic.type);
            float size = 0;
            int maxLength = 0;
            if (v.isMember("fontName")) f->setFontName(text(v, "fontName", ""));
            if (fontSize(v, "fontSize", size)) f->setFontSize(scaledFont(size));
            if (readColor(v, "color", color)) f->setTextColor(color);
            // The limit is switched on only for a valid "maxLength"; 0 counts as one.
            if (integer(v, "maxLength", 0, INT32_MAX, maxLength)) {
                f->setMaxLengthEnabled(true);
                f->setMaxLength(maxLength);
            }
            f->setPlaceHolder(text(v, "placeholder", ""));
            f->setText(text(v, "text", ""));
        }
    }

    // Lengths are scaled by unit_, while anchor, scale, rotation and z are taken as written. With
    // a unit of 2, position [10, 20] becomes (20, 40).
    void applyGeometry(Widget* w, const Json::Value& v) {
        float a = 0, b = 0;
        if (readPair(v, "size", a, b)) w->setSize({a * unit_, b * unit_});
        if (readPair(v, "anchor", a, b)) w->setAnchorPoint({a, b});
        if (readPair(v, "position", a, b)) w->setPosition(a * unit_, b * unit_);
        if (v.isMember("scale")) {
            if (v["scale"].isNumeric()) {
                w->setScale(v["scale"].asFloat());
            } else if (readPair(v, "scale", a, b)) {
                w->setScale(a, b);
            }
        }
        float rotation = 0;
        int z = 0;
        if (number(v, "rotation", rotation)) w->setRotation(rotation);
        if (integer(v, "z", INT32_MIN, INT32_MAX, z)) w->setLocalZOrder(z);
    }

    // Each setter runs only when its property is present and valid, so the widget's own defaults
    // survive, such as a button's touch being on. An opacity of 300 is refused, not clamped as a
    // colour component is.
    void applyState(Widget* w, const Json::Value& v) {
        bool on = false;
        int opacity = 0;
        if (flag(v, "visible", on)) w->setVisible(on);
        if (integer(v, "opacity", 0, 255, opacity)) w->setOpacity(static_cast<uint8_t>(opacity));
        if (flag(v, "touchEnabled", on)) w->setTouchEnabled(on);
        if (flag(v, "enabled", on)) w->setEnabled(on);
        if (flag(v, "bright", on)) w->setBright(on);
    }

    static constexpr int kMaxItemSize = 4096;
    // Applied to the size in the file and again after scaling: 300 at a unit of 2 would be 600 and
    // is cut to 512.
    static constexpr float kMaxFontSize = 512;

    // The cap holds after the layout's scaling too.
    float scaledFont(float size) const { return std::min(size * unit_, kMaxFontSize); }

    bool fontSize(const Json::Value& v, const char* key, float& out) {
        float size = 0;
        if (!number(v, key, size)) return false;
        if (size <= 0 || size > kMaxFontSize) {
            // The 512 is written out by hand and has to follow kMaxFontSize.
            malformed(key, "a size above 0 and at most 512");
            return false;
        }
        out = size;
        return true;
    }

    // Runs after applyGeometry, so the view has its own size before the inner size and the jump
    // are applied. An unknown direction means vertical.
    void applyScrollView(ScrollView* s, const Json::Value& v) {
        std::string dir = text(v, "direction", "vertical");
        s->setDirection(dir == "horizontal" ? ScrollViewDir::Horizontal
                        : dir == "both"     ? ScrollViewDir::Both
                                            : ScrollViewDir::Vertical);
        float a = 0, b = 0;
        if (readPair(v, "innerSize", a, b)) s->setInnerContainerSize({a * unit_, b * unit_});
        std::string start = text(v, "start", "top");
        // Jumps follow setInnerContainerSize because the end of the content depends on that size.
        // Any other "start" leaves the view where it is.
        if (start == "bottom") s->jumpToBottom();
        if (start == "right") s->jumpToRight();
    }

    void addChildren(const std::string& type, Widget* w, const Json::Value& v, int depth) {
        if (!v.isMember("children")) return;
        const Json::Value& children = v["children"];
        if (!children.isArray()) {
            malformed("children", "an array");
            return;
        }
        // build overwrites current_ with the child's name, so the parent's is saved here and put
        // back after every child, built or not.
        std::string parentName = current_;
        for (const Json::Value& c : children) {
            Widget* child = build(c, depth + 1);
            current_ = parentName;
            if (!child) continue;
            if (type == "PageView") {
                auto* pages = static_cast<PageView*>(w);
                // A Layout, or a type derived from it, becomes a page itself. Any other widget
                // goes to the page index just past the last one: with two pages, index 2.
                if (auto* page = dynamic_cast<Layout*>(child)) {
                    pages->addPage(page);
                } else {
                    pages->addWidgetToPage(child, pages->getPageCount(), true);
                }
            } else {
                // The child's z was set by applyGeometry during its own build; it is read back
                // here so that adding it keeps that order.
                w->addChild(child, child->getLocalZOrder());
            }
        }
    }

    std::string source_;
    std::string folder_;
    // Appears in the log lines of malformed.
    std::string current_;
    float unit_ = 1;
};

// A file drawn for a design size whose multiple the running screen is (the large tablet lays
// the 320x480 design out at 640x960) is scaled by that multiple; pictures keep their own size,
// since each row's pictures are drawn for its points.
// The largest multiple a layout is scaled by: the tablet's is 2; a design far smaller than the
// screen is a damaged file, and its sizes times the screen would be enormous.
constexpr float kMostUnit = 4;

// Only the height decides; the width has to be there but is not read. On a screen 960 high, a
// design height of 480 gives 2. A height of 200 would give 4.8, above kMostUnit, and gives 1; a
// height of 1200 gives 0.8 and also ends as 1, so a layout is never shrunk.
float unitFor(const Json::Value& doc, const std::string& sourceName) {
    const Json::Value& d = doc["designSize"];
    // Written as a negated test so that NaN fails it too; heights below 1 are turned away before
    // the division.
    if (!d.isArray() || d.size() != 2 || !d[1].isNumeric() || !(d[1].asDouble() >= 1)) return 1;
    float unit = Director::getInstance()->getWinSize().height / d[1].asFloat();
    if (unit > kMostUnit) {
        Log::line(
            "LayoutReader: %s: a designSize height of %g is under a quarter of the "
            "screen's; laid out unscaled",
            sourceName.c_str(), d[1].asDouble());
        return 1;
    }
    return unit >= 1 ? unit : 1;
}

}  // namespace

Widget* LayoutReader::widgetFromFile(const std::string& fileName) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(fileName);
    std::string text;
    if (full.empty() || !FileUtils::readWholeFile(full, text)) {
        Log::line("LayoutReader: cannot read layout '%s'", fileName.c_str());
        return nullptr;
    }
    // Passes the name as given, not the full path, so the folder used for pictures beside the
    // layout is one FileUtils can look up in the same way.
    return widgetFromString(text, fileName);
}

Widget* LayoutReader::widgetFromString(const std::string& json, const std::string& sourceName) {
    Json::CharReaderBuilder rb;
    // jsoncpp throws past its nesting limit; a layout is a few levels deep.
    rb["stackLimit"] = kMaxJsonDepth;
    Json::Value doc;
    std::string errors;
    std::istringstream in(json);
    bool parsed = false;
    // A syntax error returns false with text in `errors`, while too deep a nesting throws. Either
    // way `parsed` stays false and the branch below reports it.
    try {
        parsed = Json::parseFromStream(rb, in, &doc, &errors);
    } catch (const std::exception& e) {
        errors = e.what();
    }
    if (!parsed) {
        // One line, however many the parser wrote.
        for (char& c : errors) c = c == '\n' ? ' ' : c;
        while (!errors.empty() && errors.back() == ' ') errors.pop_back();
        Log::line("LayoutReader: %s is not valid JSON: %s", sourceName.c_str(), errors.c_str());
        return nullptr;
    }
    // The first test guards the second, because looking up a key in a value that is neither an
    // object nor null throws.
    if (!doc.isObject() || !doc["root"].isObject()) {
        Log::line("LayoutReader: %s has no \"root\" widget object", sourceName.c_str());
        return nullptr;
    }
    // The unit comes from the whole document, as "designSize" stands beside "root" and not inside
    // it.
    Builder builder(sourceName, unitFor(doc, sourceName));
    return builder.build(doc["root"]);
}

}  // namespace engine::ui
