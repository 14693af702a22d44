/*
 * Exercises a text field's editing, its length limit in characters, its placeholder and its
 * keyboard state. Typed text passes through the limit before it is appended, and a line feed ends
 * input and closes the keyboard. The fixture logs the field's events in order, so tests also see
 * which calls raise none. The field starts without a parent; tests that touch it or run frames
 * first add it to a group.
 */
#include <gtest/gtest.h>

#include "engine/render/Label.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TouchGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;
using F = TextFieldEventType;

namespace {

class TextFieldTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        field = TextField::create("名字", "黑体", 12);
        field->addEventListenerTextField([this](Ref*, F t) { events.push_back(t); });
    }
    // Reads what is drawn, which may be the placeholder, from the first label child. The "?"
    // matches no expected text, so a missing label fails the test.
    std::string shown() const {
        for (Node* c : field->getChildren()) {
            if (auto* label = dynamic_cast<Label*>(c)) return label->getString();
        }
        return "?";
    }
    TextField* field = nullptr;
    std::vector<F> events;
};

TEST_F(TextFieldTest, CountsUtf8Characters) {
    struct Case {
        const char* text;
        size_t length;
    };
    // Length goes by character, not byte: "你好" takes six bytes in UTF-8 and counts as 2.
    for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"你好", 2}, Case{"a你b", 3}}) {
        EXPECT_EQ(TextField::utf8Length(c.text), c.length) << c.text;
    }
}

TEST_F(TextFieldTest, MaximumLengthCutsWholeCharacters) {
    struct Case {
        int max;
        const char* typed;
        const char* kept;
    };
    // The limit must not split a character: "a你b" at 2 keeps four bytes. A limit of 0 means no
    // text at all, not no limit.
    const Case cases[] = {
        {3, "abcdef", "abc"}, {3, "你好世界", "你好世"}, {10, "小明", "小明"},
        {0, "x", ""},         {2, "a你b", "a你"},
    };
    for (const Case& c : cases) {
        field->setMaxLengthEnabled(true);
        field->setMaxLength(c.max);
        field->setText(c.typed);
        EXPECT_EQ(field->getText(), c.kept) << c.typed;
        // Emptied so that the insert has the full limit to use; it returns the part that was
        // accepted.
        field->setText("");
        EXPECT_EQ(field->insertText(c.typed), c.kept) << c.typed;
        EXPECT_EQ(field->getText(), c.kept) << c.typed;
    }
}

TEST_F(TextFieldTest, InsertAppendsUntilFullAndALineFeedClosesTheKeyboard) {
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    field->attachWithIME();
    field->insertText("小");
    // One of four places is taken, so three of the four characters fit.
    field->insertText("明明明明");
    EXPECT_EQ(field->getText(), "小明明明");
    // Nothing fits, so the text stays as it is and no event is raised, as the list below shows.
    field->insertText("多");
    EXPECT_EQ(field->getText(), "小明明明");
    EXPECT_TRUE(field->isAttachedWithIME());

    field->deleteBackward();
    // Deleting freed one place for "亮". What follows the line feed is dropped, and the line feed
    // itself is not stored.
    field->insertText("亮\n后面");
    EXPECT_EQ(field->getText(), "小明明亮");
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(events, (std::vector<F>{F::AttachWithIME, F::InsertText, F::InsertText,
                                      F::DeleteBackward, F::InsertText, F::DetachWithIME}));
}

TEST_F(TextFieldTest, DeleteBackwardRemovesOneCharacter) {
    field->setText("ab你");
    field->deleteBackward();
    EXPECT_EQ(field->getText(), "ab");
    field->deleteBackward();
    // Three deletions empty the field, so the fourth does nothing. The count of 3 also shows that
    // setting the text raises no event.
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(TextFieldTest, PlaceholderShowsWhileEmpty) {
    EXPECT_EQ(field->getPlaceHolder(), "名字");
    EXPECT_EQ(shown(), "名字");
    // The placeholder is only drawn; the field still describes itself as empty.
    EXPECT_EQ(field->describeText(), "");
    field->insertText("乐乐");
    EXPECT_EQ(shown(), "乐乐");
    EXPECT_EQ(field->describeText(), "乐乐");
    field->setText("");
    EXPECT_EQ(shown(), "名字");
}

TEST_F(TextFieldTest, TapOpensTheKeyboard) {
    TouchGroup* group = TouchGroup::create();
    scene->addChild(group);
    field->setBackground("panel.png");
    field->setSize({120, 24});
    field->setPosition(160, 200);
    group->addWidget(field);
    EXPECT_EQ(field->describePicture(), "panel.png");
    tap(300, 300);
    EXPECT_FALSE(field->isAttachedWithIME());
    // The position is the field's centre, so it spans 100 to 220 by 188 to 212, and this point is
    // just inside the lower left.
    tap(110, 195);
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(events, (std::vector<F>{F::AttachWithIME}));
}

TEST_F(TextFieldTest, TheKeyboardHookHearsOpeningAndClosingOnce) {
    std::vector<std::pair<TextField*, bool>> heard;
    TextField::setKeyboardHook([&](TextField* f, bool open) { heard.emplace_back(f, open); });
    field->attachWithIME();
    // Opening an open keyboard is not reported again, nor is the later detach, since the line feed
    // has already closed it.
    field->attachWithIME();
    field->insertText("好\n");
    field->detachWithIME();
    TextField* other = TextField::create();
    other->retain();
    other->attachWithIME();
    // A box that dies with its keyboard open says so.
    other->release();
    AutoreleasePool::instance().drain();
    // The hook is static and refers to a local list, so it must be cleared before the test
    // returns. The pointers are only compared after the drain, not followed.
    TextField::setKeyboardHook(nullptr);
    EXPECT_EQ(heard, (std::vector<std::pair<TextField*, bool>>{
                         {field, true}, {field, false}, {other, true}, {other, false}}));
}

}  // namespace

namespace {

TEST_F(TextFieldTest, AnOpenBoxShowsItsFrameAndABlinkingCaretAfterTheText) {
    TouchGroup* group = TouchGroup::create();
    scene->addChild(group);
    field->setBackground("panel.png");
    field->setSize({120, 24});
    field->setPosition(160, 200);
    group->addWidget(field);
    EXPECT_FALSE(field->isFocusShown());
    tap(110, 195);
    ASSERT_TRUE(field->isAttachedWithIME());
    EXPECT_TRUE(field->isFocusShown());
    // Over the placeholder the caret waits at the start.
    const float start = field->caretX();
    EXPECT_LT(start, 8);
    std::vector<bool> lit;
    // Samples fall at 0, 30, 60 and 90 frames, so the caret is lit on opening and changes every
    // half second.
    for (int i = 0; i < 4; ++i) {
        lit.push_back(field->isCaretLit());
        uitest::runFrames(30);  // half a second
    }
    EXPECT_EQ(lit, (std::vector<bool>{true, false, true, false}));
    field->insertText("乐乐");
    // Two full-width characters at size 12 take about 24 points, so a move of over 20 puts the
    // caret behind both.
    EXPECT_GT(field->caretX(), start + 20);
    field->insertText("\n");
    EXPECT_FALSE(field->isFocusShown());
    EXPECT_FALSE(field->isCaretLit());
}

}  // namespace
