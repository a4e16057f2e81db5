#pragma once

// What the harness's doubles share: the calls and answers kept per scene, the fake popups'
// factory, and the scenes' creation.

#include "base/Macros.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KVScene;

namespace support::doubles {

void record(const KVScene* scene, std::string name, std::vector<std::int32_t> args = {},
            std::function<void()> callback = nullptr, std::function<void(bool)> resultCallback = nullptr);
bool answer(const KVScene* scene, const std::string& name);
void forgetScene(const KVScene* scene);
void installPopupRows();

template <typename T>
T* initAndAutorelease(T* object)
{
    ENGINE_ASSERT(object->init() && "fake scenes need a director");
    object->autorelease();
    return object;
}

} // namespace support::doubles
