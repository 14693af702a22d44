#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace coretest {

constexpr float kFrame = 1.0f / 60;

inline engine::Director* director() {
    return engine::Director::getInstance();
}

// Whole frames of 1/60 s, as the game's clock runs them.
inline void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) director()->mainLoop(kFrame);
}
inline void advance(float seconds) {
    runFrames(static_cast<int>(std::lround(seconds * 60)));
}

// Counts live instances so tests can see exactly when the pool frees a node.
class CountedNode : public engine::Node {
  public:
    static CountedNode* create() { return engine::createAutoreleased<CountedNode>(); }
    CountedNode() { ++alive; }
    ~CountedNode() override { --alive; }
    inline static int alive = 0;
};

using Journal = std::vector<std::string>;

// A scene that writes its lifecycle into a journal as "<name>.<event>".
class JournaledScene : public engine::Scene {
  public:
    static JournaledScene* create(std::string name, Journal& journal) {
        return engine::createAutoreleased<JournaledScene>(std::move(name), journal);
    }
    JournaledScene(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {
        ++alive;
    }
    ~JournaledScene() override { --alive; }
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("ready");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("leaving");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    inline static int alive = 0;

  private:
    void note(const char* what) { journal_.push_back(name_ + "." + what); }
    std::string name_;
    Journal& journal_;
};

// Every test starts and ends with an empty director, and by default has a running scene to
// put nodes in (nodes outside the running scene keep their timers and actions held).
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director()->reset();
        engine::Log::clearRecent();
        CountedNode::alive = 0;
        JournaledScene::alive = 0;
    }
    void TearDown() override { director()->reset(); }

    // Outlives the scenes, which are torn down after the test body.
    Journal journal;

    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        director()->runWithScene(scene);
        return scene;
    }
    // A node in a freshly run scene.
    engine::Node* runningNode() {
        engine::Node* node = engine::Node::create();
        runScene()->addChild(node);
        return node;
    }
};

}  // namespace coretest
