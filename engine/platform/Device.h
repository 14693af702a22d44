#pragma once
#include <optional>
#include <string_view>

namespace engine {

// The target kind the platform reports for the running device. Only the large tablet and the
// small phone are told apart; every Android device is the Android kind.
enum class DeviceKind { Android, SmallPhone, LargeTablet };

class Device {
  public:
    // Chosen once at start-up (from the command line on the desktop); Android until then.
    static void setKind(DeviceKind kind);
    static DeviceKind getKind();
};

// "android", "small-phone" or "large-tablet": the names used on the command line.
const char* deviceKindName(DeviceKind kind);
// The kind named by `name`; nothing (and one log line) for an unknown name.
std::optional<DeviceKind> parseDeviceKind(std::string_view name);

}  // namespace engine
