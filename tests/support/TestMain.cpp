/*
 * Runs the linked tests, echoing the engine log when SPROUT_TEST_LOG is set.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::setEcho(getenv("SPROUT_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
