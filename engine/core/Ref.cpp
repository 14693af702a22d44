/*
 * Deletes an object when its last reference is released, and keeps the pool that puts off releases
 * until drain is called.
 */
#include "engine/core/Ref.h"

#include "engine/platform/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
    if (refs_ <= 0) {
        Log::line("Ref: release of an object that is already freed");
        return;
    }
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others: loop until empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // Emptying the member first lets destructors add to the pool without changing the vector
        // being walked.
        batch.swap(objects_);
        for (Ref* r : batch) r->release();
    }
}

}  // namespace engine
