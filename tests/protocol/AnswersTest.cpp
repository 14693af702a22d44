/*
 * Holds the text form of an answer list to a strict round trip: what writeAnswers produces must
 * read back equal, and text that strays from the form must give no list at all. One answer is the
 * character, the kind and the milliseconds joined by dashes and closed by a comma.
 */
#include <gtest/gtest.h>

#include "protocol/Answers.h"

namespace {

using protocol::AnswerKind;
using protocol::CharacterAnswer;

TEST(Answers, ReadBackWhatIsWritten) {
    const std::vector<std::vector<CharacterAnswer>> lists = {
        {},
        {{1, AnswerKind::FirstTry, 0}},
        {{12, AnswerKind::FirstTry, 900},
         {13, AnswerKind::AfterMiss, 2400},
         {500, AnswerKind::Wrong, protocol::kMostAnswerMillis},
         {99999, AnswerKind::Bought, 0}},
    };
    for (const auto& list : lists) {
        std::string text = protocol::writeAnswers(list);
        SCOPED_TRACE(text);
        EXPECT_EQ(protocol::readAnswers(text), list);
    }
    EXPECT_EQ(protocol::writeAnswers({{12, AnswerKind::AfterMiss, 900}}), "12-2-900,");
    // Times beyond the bound are cut to it.
    EXPECT_EQ(protocol::writeAnswers({{1, AnswerKind::Wrong, 1 << 30}}), "1-3-600000,");
}

TEST(Answers, AnythingElseIsNoList) {
    // Several of these sit one step outside a bound: characters 0 and 100000, kinds 0 and 5, and
    // 600001 milliseconds. Others break the form, such as a last item without its comma.
    for (const char* bad :
         {"12-1-900", "12-1,", "12-1-900-1,", "0-1-1,", "100000-1-1,", "1-0-1,", "1-5-1,",
          "1-1-600001,", "+1-1-1,", " 1-1-1,", "1-1-1,,", ",", "a-1-1,", "1--1,", "1-1-,"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(protocol::readAnswers(bad));
    }
    std::string longest;
    for (size_t k = 0; k < protocol::kMostAnswers; ++k) longest += "1-1-1,";
    EXPECT_TRUE(protocol::readAnswers(longest));
    // One answer past kMostAnswers refuses the whole list; it is not cut to the bound as times are
    // when written.
    EXPECT_FALSE(protocol::readAnswers(longest + "1-1-1,"));
}

}  // namespace
