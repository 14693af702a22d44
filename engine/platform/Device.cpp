/*
 * Holds the device kind for the whole process and converts kinds to and from their names. Both
 * conversions search one table, so a new kind needs just one entry there.
 */
#include "engine/platform/Device.h"

#include <string>

#include "engine/platform/Log.h"

namespace engine {
namespace {
DeviceKind& currentKind() {
    static DeviceKind kind = DeviceKind::Android;
    return kind;
}

struct KindName {
    DeviceKind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {DeviceKind::Android, "android"},
    {DeviceKind::SmallPhone, "small-phone"},
    {DeviceKind::LargeTablet, "large-tablet"},
};
}  // namespace

void Device::setKind(DeviceKind kind) {
    currentKind() = kind;
}
DeviceKind Device::getKind() {
    return currentKind();
}

const char* deviceKindName(DeviceKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    // Reached only for a value that has no entry in the table.
    return "android";
}

std::optional<DeviceKind> parseDeviceKind(std::string_view name) {
    for (const auto& k : kKindNames)
        if (name == k.name) return k.kind;
    // Matching is exact, so "Android" is unknown. The view need not end in a zero byte, hence the
    // copy for %s.
    Log::line("Device: unknown device kind \"%s\"", std::string(name).c_str());
    return std::nullopt;
}

}  // namespace engine
