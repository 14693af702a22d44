#pragma once
#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace engine {

enum class TouchMode { AllAtOnce, OneByOne };

// A full-window node that can take input. Input registration follows the layer's presence in
// the running scene: switched on in onEnter, off in onExit.
class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public KeyDelegate,
              public AccelerometerDelegate {
  public:
    static Layer* create();
    bool init() override;
    std::string typeName() const override { return "Layer"; }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode m);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int p);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool s);
    bool isSwallowsTouches() const { return swallows_; }
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setAccelerometerEnabled(bool on);
    bool isAccelerometerEnabled() const { return accelEnabled_; }

    // Registers this layer with the touch dispatcher in its mode; screens override it to
    // register differently (for example one touch at a time at a given priority).
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

    Layer() = default;

  protected:
    void unregisterTouch();

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallows_ = true;
    bool keypadEnabled_ = false;
    bool accelEnabled_ = false;
};

// A layer filled with one colour.
class LayerColor : public Layer {
  public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    std::string typeName() const override { return "LayerColor"; }
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& r, const AffineTransform& toWorld, float opacity) override;
    LayerColor() = default;
};

}  // namespace engine
