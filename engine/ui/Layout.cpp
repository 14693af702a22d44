/*
 * Draws a container's optional flat colour and background picture behind its children, clipping
 * them to its bounds when asked. The picture is a renderer node refitted on each size change,
 * while the colour is drawn directly during visit.
 */
#include "engine/ui/Layout.h"

#include "engine/core/Renderer.h"

namespace engine::ui {

Layout* Layout::create() {
    return createAutoreleased<Layout>();
}

bool Layout::init() {
    setAnchorPoint({0, 0});
    adaptToContent_ = false;
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    backgroundColor_ = color;
    hasBackgroundColor_ = true;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    removeBackGroundImage();
    background_ = createPictureNode(name, type, "Layout '" + name_ + "'");
    if (!background_) return;
    backgroundName_ = name;
    addRendererNode(background_);
    // The size may have been set before the picture was loaded, so the fit cannot wait for the
    // next size change.
    fitPictureNode(background_, contentSize_);
}

void Layout::removeBackGroundImage() {
    if (background_) Node::removeChild(background_, true);
    background_ = nullptr;
    backgroundName_.clear();
}

void Layout::onSizeChanged() {
    fitPictureNode(background_, contentSize_);
}

// The early return comes before pushClip, so each push has its matching pop. Widget::visit is
// given the parent's transform and opacity, not toWorld, which already includes this node's own
// transform.
void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity) {
    if (!visible_) return;
    AffineTransform toWorld = parentToWorld.concat(nodeToParentTransform());
    if (clipping_) {
        renderer.pushClip(toWorld.applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height)));
    }
    // The colour goes under the background picture, which goes under every child.
    drawBackgroundColor(renderer, toWorld, parentOpacity * (opacity_ / 255.0f));
    Widget::visit(renderer, parentToWorld, parentOpacity);
    if (clipping_) renderer.popClip();
}

void Layout::drawBackgroundColor(Renderer& renderer, const AffineTransform& toWorld,
                                 float opacity) {
    if (!hasBackgroundColor_) return;
    // Both factors must lie in 0 to 1 for the byte conversion below. An opacity of 0.5 with a full
    // background opacity of 255 gives 127.5, and the added 0.5 rounds it to 128.
    float alpha = opacity * (backgroundOpacity_ / 255.0f);
    Vec2 pos[4] = {toWorld.apply({0, 0}), toWorld.apply({contentSize_.width, 0}),
                   toWorld.apply({0, contentSize_.height}),
                   toWorld.apply({contentSize_.width, contentSize_.height})};
    Vec2 uv[4] = {};
    Color4B c{backgroundColor_.r, backgroundColor_.g, backgroundColor_.b,
              static_cast<uint8_t>(alpha * 255.0f + 0.5f)};
    renderer.drawQuad(nullptr, pos, uv, c);
}

}  // namespace engine::ui
