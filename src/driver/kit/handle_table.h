#pragma once

// The open devices of a driver library by the handles it hands out: from 1 upwards and never
// the same one twice, so a closed handle stays refused.

#include "adsapi_symbols.h"

#include <map>
#include <memory>

namespace adsapi_kit {

template <typename Device> class HandleTable {
public:
    using Handle = kestrova::adsapi::Handle;

    Handle add(std::unique_ptr<Device> device) {
        const Handle handle = next_++;
        open_.emplace(handle, std::move(device));
        return handle;
    }
    // The device open under the handle, null for a handle never handed out or closed.
    Device* find(Handle handle) const {
        const auto found = open_.find(handle);
        return found == open_.end() ? nullptr : found->second.get();
    }
    // False for a handle that is not open.
    bool remove(Handle handle) { return open_.erase(handle) != 0; }

private:
    std::map<Handle, std::unique_ptr<Device>> open_;
    Handle next_ = 1;
};

} // namespace adsapi_kit
