#include "engine/ui/LayoutReader.h"

#include <json/json.h>

#include <algorithm>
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

struct Picture {
    std::string name;
    TextureResType type = TextureResType::Local;
};

class Builder {
  public:
    // `unit`: design points of the running screen per point of the file.
    Builder(std::string source, float unit) : source_(std::move(source)), unit_(unit) {
        size_t slash = source_.find_last_of('/');
        folder_ = slash == std::string::npos ? std::string() : source_.substr(0, slash + 1);
    }

    Widget* build(const Json::Value& v) {
        if (!v.isObject()) {
            Log::line("LayoutReader: %s: a widget is not an object, skipped", source_.c_str());
            return nullptr;
        }
        std::string type = v.get("type", "").asString();
        Widget* w = create(type);
        if (!w) {
            Log::line("LayoutReader: %s: unknown widget type '%s' (name '%s'), skipped",
                      source_.c_str(), type.c_str(), v.get("name", "").asString().c_str());
            return nullptr;
        }
        current_ = v.get("name", "").asString();
        w->setName(current_);
        if (v.isMember("tag")) w->setTag(v["tag"].asInt());
        applyTypeProperties(type, w, v);
        applyGeometry(w, v);
        applyState(w, v);
        if (type == "ScrollView") applyScrollView(static_cast<ScrollView*>(w), v);
        addChildren(type, w, v);
        return w;
    }

  private:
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

    bool readPair(const Json::Value& v, const char* key, float& a, float& b) {
        if (!v.isMember(key)) return false;
        const Json::Value& p = v[key];
        if (!p.isArray() || p.size() != 2 || !p[0].isNumeric() || !p[1].isNumeric()) {
            malformed(key, "[number, number]");
            return false;
        }
        a = p[0].asFloat();
        b = p[1].asFloat();
        return true;
    }

    bool readColor(const Json::Value& v, const char* key, Color3B& c, int* alpha = nullptr) {
        if (!v.isMember(key)) return false;
        const Json::Value& p = v[key];
        bool ok = p.isArray() && (p.size() == 3 || (p.size() == 4 && alpha));
        for (Json::ArrayIndex i = 0; ok && i < p.size(); ++i) ok = p[i].isNumeric();
        if (!ok) {
            malformed(key, alpha ? "[r, g, b] or [r, g, b, a]" : "[r, g, b]");
            return false;
        }
        auto byte = [&](Json::ArrayIndex i) {
            return static_cast<uint8_t>(std::clamp(p[i].asInt(), 0, 255));
        };
        c = {byte(0), byte(1), byte(2)};
        if (alpha && p.size() == 4) *alpha = byte(3);
        return true;
    }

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
        if (name.empty() || FileUtils::getInstance()->isFileExist(name)) return name;
        std::string beside = folder_ + name;
        if (!folder_.empty() && FileUtils::getInstance()->isFileExist(beside)) return beside;
        return name;
    }

    void applyTypeProperties(const std::string& type, Widget* w, const Json::Value& v) {
        Picture pic;
        Color3B color;
        if (type == "Layout" || type == "ScrollView" || type == "PageView") {
            auto* l = static_cast<Layout*>(w);
            int alpha = 255;
            if (readColor(v, "backgroundColor", color, &alpha)) {
                l->setBackGroundColor(color);
                l->setBackGroundColorOpacity(static_cast<uint8_t>(alpha));
            }
            if (readPicture(v, "backgroundImage", pic)) l->setBackGroundImage(pic.name, pic.type);
            if (v.isMember("clipping")) l->setClippingEnabled(v["clipping"].asBool());
        } else if (type == "Button") {
            auto* b = static_cast<Button*>(w);
            Picture normal, pressed, disabled;
            readPicture(v, "normal", normal);
            readPicture(v, "pressed", pressed);
            readPicture(v, "disabled", disabled);
            if (!normal.name.empty()) b->loadTextureNormal(normal.name, normal.type);
            if (!pressed.name.empty()) b->loadTexturePressed(pressed.name, pressed.type);
            if (!disabled.name.empty()) b->loadTextureDisabled(disabled.name, disabled.type);
            if (v.isMember("titleFontName")) b->setTitleFontName(v["titleFontName"].asString());
            if (v.isMember("titleFontSize"))
                b->setTitleFontSize(v["titleFontSize"].asFloat() * unit_);
            if (readColor(v, "titleColor", color)) b->setTitleColor(color);
            if (v.isMember("title")) b->setTitleText(v["title"].asString());
        } else if (type == "ImageView") {
            if (readPicture(v, "image", pic))
                static_cast<ImageView*>(w)->loadTexture(pic.name, pic.type);
        } else if (type == "Text") {
            auto* t = static_cast<Text*>(w);
            if (v.isMember("fontName")) t->setFontName(v["fontName"].asString());
            if (v.isMember("fontSize")) t->setFontSize(v["fontSize"].asFloat() * unit_);
            if (readColor(v, "color", color)) t->setColor(color);
            t->setString(v.get("text", "").asString());
        } else if (type == "TextBMFont") {
            Picture map;
            readPicture(v, "charMap", map);
            if (map.type != TextureResType::Local) malformed("charMap", "a file name");
            static_cast<TextBMFont*>(w)->setProperty(
                v.get("text", "").asString(), map.name, v.get("itemWidth", 0).asInt(),
                v.get("itemHeight", 0).asInt(), v.get("startChar", "0").asString());
        } else if (type == "LoadingBar") {
            auto* bar = static_cast<LoadingBar*>(w);
            if (readPicture(v, "image", pic)) bar->loadTexture(pic.name, pic.type);
            bar->setDirection(v.get("direction", "left").asString() == "right"
                                  ? LoadingBarDir::Right
                                  : LoadingBarDir::Left);
            bar->setPercent(v.get("percent", 100).asFloat());
        } else if (type == "TextField") {
            auto* f = static_cast<TextField*>(w);
            if (readPicture(v, "background", pic)) f->setBackground(pic.name, pic.type);
            if (v.isMember("fontName")) f->setFontName(v["fontName"].asString());
            if (v.isMember("fontSize")) f->setFontSize(v["fontSize"].asFloat() * unit_);
            if (readColor(v, "color", color)) f->setTextColor(color);
            if (v.isMember("maxLength")) {
                f->setMaxLengthEnabled(true);
                f->setMaxLength(v["maxLength"].asInt());
            }
            f->setPlaceHolder(v.get("placeholder", "").asString());
            f->setText(v.get("text", "").asString());
        }
    }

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
        if (v.isMember("rotation")) w->setRotation(v["rotation"].asFloat());
        if (v.isMember("z")) w->setLocalZOrder(v["z"].asInt());
    }

    void applyState(Widget* w, const Json::Value& v) {
        if (v.isMember("visible")) w->setVisible(v["visible"].asBool());
        if (v.isMember("opacity")) {
            w->setOpacity(static_cast<uint8_t>(std::clamp(v["opacity"].asInt(), 0, 255)));
        }
        if (v.isMember("touchEnabled")) w->setTouchEnabled(v["touchEnabled"].asBool());
        if (v.isMember("enabled")) w->setEnabled(v["enabled"].asBool());
        if (v.isMember("bright")) w->setBright(v["bright"].asBool());
    }

    void applyScrollView(ScrollView* s, const Json::Value& v) {
        std::string dir = v.get("direction", "vertical").asString();
        s->setDirection(dir == "horizontal" ? ScrollViewDir::Horizontal
                        : dir == "both"     ? ScrollViewDir::Both
                                            : ScrollViewDir::Vertical);
        float a = 0, b = 0;
        if (readPair(v, "innerSize", a, b)) s->setInnerContainerSize({a * unit_, b * unit_});
        std::string start = v.get("start", "top").asString();
        if (start == "bottom") s->jumpToBottom();
        if (start == "right") s->jumpToRight();
    }

    void addChildren(const std::string& type, Widget* w, const Json::Value& v) {
        if (!v.isMember("children")) return;
        const Json::Value& children = v["children"];
        if (!children.isArray()) {
            malformed("children", "an array");
            return;
        }
        std::string parentName = current_;
        for (const Json::Value& c : children) {
            Widget* child = build(c);
            current_ = parentName;
            if (!child) continue;
            if (type == "PageView") {
                auto* pages = static_cast<PageView*>(w);
                if (auto* page = dynamic_cast<Layout*>(child)) {
                    pages->addPage(page);
                } else {
                    pages->addWidgetToPage(child, pages->getPageCount(), true);
                }
            } else {
                w->addChild(child, child->getLocalZOrder());
            }
        }
    }

    std::string source_;
    std::string folder_;
    std::string current_;
    float unit_ = 1;
};

// A file drawn for a design size whose multiple the running screen is (the large tablet lays
// the 320x480 design out at 640x960) is scaled by that multiple; pictures keep their own size,
// since each row's pictures are drawn for its points.
float unitFor(const Json::Value& doc) {
    const Json::Value& d = doc["designSize"];
    if (!d.isArray() || d.size() != 2 || !d[1].isNumeric() || d[1].asFloat() <= 0) return 1;
    float unit = Director::getInstance()->getWinSize().height / d[1].asFloat();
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
    return widgetFromString(text, fileName);
}

Widget* LayoutReader::widgetFromString(const std::string& json, const std::string& sourceName) {
    Json::CharReaderBuilder rb;
    Json::Value doc;
    std::string errors;
    std::istringstream in(json);
    if (!Json::parseFromStream(rb, in, &doc, &errors)) {
        // One line, however many the parser wrote.
        for (char& c : errors) c = c == '\n' ? ' ' : c;
        while (!errors.empty() && errors.back() == ' ') errors.pop_back();
        Log::line("LayoutReader: %s is not valid JSON: %s", sourceName.c_str(), errors.c_str());
        return nullptr;
    }
    if (!doc.isObject() || !doc["root"].isObject()) {
        Log::line("LayoutReader: %s has no \"root\" widget object", sourceName.c_str());
        return nullptr;
    }
    Builder builder(sourceName, unitFor(doc));
    return builder.build(doc["root"]);
}

}  // namespace engine::ui
