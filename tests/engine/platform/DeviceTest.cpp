/*
 * Checks that device kinds and their names convert both ways, that a chosen kind is kept, and that
 * unknown names are refused with a log line.
 */
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

TEST(Device, NamesRoundTripAndSetKindSticks) {
    const std::pair<DeviceKind, const char*> cases[] = {
        {DeviceKind::Android, "android"},
        {DeviceKind::SmallPhone, "small-phone"},
        {DeviceKind::LargeTablet, "large-tablet"},
    };
    // Holds only while nothing earlier in the process has changed the kind.
    EXPECT_EQ(Device::getKind(), DeviceKind::Android);
    for (auto [kind, name] : cases) {
        EXPECT_STREQ(deviceKindName(kind), name);
        EXPECT_EQ(parseDeviceKind(name), kind);
        Device::setKind(kind);
        EXPECT_EQ(Device::getKind(), kind);
    }
    // The kind is shared by the process, so the starting value is put back.
    Device::setKind(DeviceKind::Android);
}

TEST(Device, UnknownNameIsRejectedWithOneLogLine) {
    // Matching is exact, so capitals or an underscore are enough to be refused.
    for (const char* name : {"", "Android", "tablet", "large_tablet"}) {
        Log::clearRecent();
        EXPECT_EQ(parseDeviceKind(name), std::nullopt) << name;
        EXPECT_EQ(Log::recent().size(), 1u);
    }
}

}  // namespace
