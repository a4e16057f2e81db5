#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace engine {
class Ref;
}

// One entry of a debug page: a text item, or a vertical gap.
struct DebugMenuItem
{
    bool mbSpacer = false;
    bool mbEnabled = true;
    std::string msLabel;
    std::function<void(engine::Ref*)> mfAction;
    // -1: none; otherwise the menu keeps the created item under it.
    std::int32_t miId = -1;

    static DebugMenuItem Spacer()
    {
        DebugMenuItem spacer;
        spacer.mbSpacer = true;
        spacer.miId = 0;
        return spacer;
    }

    static DebugMenuItem Item(std::string label, std::function<void(engine::Ref*)> action, std::int32_t id = -1,
                              bool enabled = true)
    {
        DebugMenuItem item;
        item.msLabel = std::move(label);
        item.mfAction = std::move(action);
        item.miId = id;
        item.mbEnabled = enabled;
        return item;
    }
};
