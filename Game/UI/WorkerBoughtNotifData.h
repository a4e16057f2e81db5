#pragma once

#include "UI/PopupData.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace engine {
class Sprite;
}

// A worker-bought banner. The three parameters depend on the kind: resource id, value and bonus
// (0); piece group id, value and bonus (1); unused (2). The banner calls the callback with the
// worker's sprite.
class WorkerBoughtNotifData : public PopupData
{
public:
    WorkerBoughtNotifData(std::int32_t kind,
                          std::int32_t workerId,
                          std::int32_t firstParameter,
                          std::int32_t secondParameter,
                          std::int32_t thirdParameter,
                          std::function<void(engine::Sprite*)> callback)
        : miKind(kind),
          miWorkerId(workerId),
          miFirstParameter(firstParameter),
          miSecondParameter(secondParameter),
          miThirdParameter(thirdParameter),
          mCallback(std::move(callback))
    {
    }

    std::int32_t miKind;
    std::int32_t miWorkerId;
    std::int32_t miFirstParameter;
    std::int32_t miSecondParameter;
    std::int32_t miThirdParameter;
    std::function<void(engine::Sprite*)> mCallback;
};
