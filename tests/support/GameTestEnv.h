#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

// A clean engine on the Android row (frame 640x960, design 320x480, show all, scale 2) with the
// built game resources, recorded audio and fresh game state. Time moves only through step().
class GameTestEnv : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Frames of 1/60 s until `seconds` have passed.
    void advance(double seconds);
    void step() { engine::Director::getInstance()->mainLoop(1.0f / 60); }
    void tap(float x, float y);
    // The class name of the running screen layer ("" when none).
    std::string screenName() const;

    engine::RecordingAudioBackend* audio = nullptr;
};
