// The layout reader on arbitrary text: it builds what it can, logs the rest, and never throws,
// aborts or recurses without bound.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/Log.h"
#include "engine/ui/LayoutReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::ui::Widget* root = engine::ui::LayoutReader::widgetFromString(text, "fuzz.json");
    // Everything the reader made is autoreleased; the drain frees it, the root with its tree.
    (void)root;
    engine::AutoreleasePool::instance().drain();
    return 0;
}
