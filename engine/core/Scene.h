#pragma once
#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
    std::string typeName() const override { return "Scene"; }
};

// Swaps two scenes over `duration` seconds. The old scene is told it is leaving at the start;
// the new one enters at the start but its timers and actions are held until the end, when it
// becomes the running scene. Subclasses draw the effect from progress().
class TransitionScene : public Scene {
  public:
    static TransitionScene* create(float duration, Scene* in, int code = 0);
    ~TransitionScene() override;
    std::string typeName() const override { return "TransitionScene"; }
    bool initWithDuration(float duration, Scene* in, int code);

    Scene* inScene() const { return in_; }
    Scene* outScene() const { return out_; }
    float duration() const { return duration_; }
    int code() const { return code_; }
    float elapsed() const { return elapsed_; }
    // 0 at the start, 1 at the end.
    float progress() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // The director calls this when another scene replaces the transition before it ended: the
    // old scene leaves now, and the scene being brought in, entered but held, is handed back
    // for the director to send away (or is already the next transition's old scene). After
    // it, leaving the transition touches neither scene.
    Scene* abandon();
    void visit(Renderer& r, const AffineTransform& parentToWorld, float parentOpacity) override;

    TransitionScene() = default;

  protected:
    // Default effect: the old scene until half-way, then the new one.
    virtual void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity);
    void finish();

  private:
    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0;
    float elapsed_ = 0;
    int code_ = 0;
    bool finished_ = false;
    bool abandoned_ = false;
};

// Holds or lets go of the timers and actions of a node and all its descendants.
void pauseTree(Node* node);
void resumeTree(Node* node);

}  // namespace engine
