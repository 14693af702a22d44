#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace {
using namespace engine;

// Writes its id into a journal at every step and never ends.
class Probe : public Action {
  public:
    Probe(std::vector<int>& journal, int id) : journal_(journal), id_(id) {}
    static Probe* create(std::vector<int>& journal, int id) {
        return createAutoreleased<Probe>(journal, id);
    }
    Action* clone() const override { return create(journal_, id_); }
    bool isDone() const override { return false; }
    void step(float) override { journal_.push_back(id_); }

  private:
    std::vector<int>& journal_;
    int id_;
};

class ActionManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < kNodes; ++i) {
            nodes.push_back(RefPtr<Node>(Node::create()));
            probes.push_back(Probe::create(journal, i));
            manager->addAction(probes.back(), nodes.back().get(), false);
        }
    }
    // Everything made here is autoreleased: the manager lets go of its actions, then the pool
    // frees them with the nodes.
    void TearDown() override {
        manager.reset();
        probes.clear();
        nodes.clear();
        AutoreleasePool::instance().drain();
    }
    std::vector<int> frame() {
        journal.clear();
        manager->update(1.0f / 60);
        return journal;
    }
    static constexpr int kNodes = 10;
    std::unique_ptr<ActionManager> manager = std::make_unique<ActionManager>();
    std::vector<int> journal;
    std::vector<RefPtr<Node>> nodes;
    std::vector<Probe*> probes;
};

// Targets that lose their actions, in any order and by any of the removals, leave the others
// running in the order they first got an action; a target that comes back runs last.
TEST_F(ActionManagerTest, RemovalsKeepTheOrderOfTheOthersThroughCompaction) {
    manager->removeAllActionsFromTarget(nodes[1].get());
    manager->removeAction(probes[3]);
    probes[5]->setTag(7);
    manager->removeActionByTag(7, nodes[5].get());
    EXPECT_EQ(frame(), (std::vector<int>{0, 2, 4, 6, 7, 8, 9}));
    EXPECT_EQ(manager->totalActions(), 7u);

    manager->addAction(Probe::create(journal, 3), nodes[3].get(), false);
    EXPECT_EQ(frame(), (std::vector<int>{0, 2, 4, 6, 7, 8, 9, 3}));

    // Past half of the order emptied, the holes are closed; the order still holds.
    for (int i : {0, 4, 7, 9}) manager->removeAllActionsFromTarget(nodes[i].get());
    EXPECT_EQ(frame(), (std::vector<int>{2, 6, 8, 3}));
    manager->addAction(Probe::create(journal, 1), nodes[1].get(), false);
    EXPECT_EQ(frame(), (std::vector<int>{2, 6, 8, 3, 1}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[1].get()), 1u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0].get()), 0u);
}

// A step that removes an earlier target's actions and adds a new target: the removed one does
// not run again, the new one runs in the same frame, after the others.
TEST_F(ActionManagerTest, ChangesFromInsideAStepTakeEffectSafely) {
    class Remover : public Action {
      public:
        Remover(ActionManager& m, Node* victim, Node* newcomer, Action* added)
            : m_(m), victim_(victim), newcomer_(newcomer), added_(added) {}
        Action* clone() const override { return nullptr; }
        bool isDone() const override { return true; }
        void step(float) override {
            m_.removeAllActionsFromTarget(victim_);
            m_.addAction(added_, newcomer_, false);
        }

      private:
        ActionManager& m_;
        Node* victim_;
        Node* newcomer_;
        Action* added_;
    };
    RefPtr<Node> holder(Node::create());
    RefPtr<Node> newcomer(Node::create());
    manager->addAction(createAutoreleased<Remover>(*manager, nodes[8].get(), newcomer.get(),
                                                   Probe::create(journal, 42)),
                       holder.get(), false);
    EXPECT_EQ(frame(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 42}));
    EXPECT_EQ(frame(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 42}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(holder.get()), 0u);
}

}  // namespace
