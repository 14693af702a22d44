#pragma once
#include <vector>

#include "GameScene.h"
#include "kit/Lock.h"
#include "kit/ScreenLayout.h"

namespace engine::ui {
class PageView;
}

// The chapter map: the chapters as pages to swipe through. A chapter already reached opens its
// checkpoint list through the eye-rest reminder; the next one opens when the role meets its
// entry requirements, else a tip window says what is missing.
class BigCheckPoints : public GameScene {
  public:
    static constexpr int kPageZ = 10;
    static constexpr int kBackZ = 10;
    static constexpr int kReminderZ = 3000;
    static constexpr int kTipZ = 3000;

    static BigCheckPoints* create();
    bool init() override;
    std::string typeName() const override { return "BigCheckPoints"; }

    // A chapter's button: its panel (the button's parent's parent) names the chapter.
    void Game_chapter(engine::Ref* sender);
    void Game_back();
    void keyBackClicked() override;

    engine::ui::PageView* pages() const { return pages_; }
    size_t pageCount() const { return pageCount_; }
    const kit::ScreenLayout& layout() const { return layout_; }

  private:
    // What keeps a chapter closed: the reasons its badge and box say (none: it opens), whether
    // the chapter before must be finished first, and the tip that leads to what else is short.
    struct ChapterLock {
        std::vector<kit::lock::Reason> reasons;
        bool chapterFirst = false;
        int tip = 0;
    };
    static ChapterLock chapterLock(int chapter);
    void addLockBadges();
    void openChapter(int chapter);
    void showPage(size_t index);
    void openReminder();
    void openTip(int type);
    kit::ScreenLayout layout_;
    engine::ui::PageView* pages_ = nullptr;
    size_t pageCount_ = 0;
};
