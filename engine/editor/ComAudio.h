#pragma once

#include "scene/Component.h"

#include <string>

namespace editor {

// A scene component that plays background music or preloads a sound effect.
class ComAudio : public engine::Component
{
public:
    // Autoreleased; null when init fails.
    static ComAudio* create();

    ~ComAudio() override = default;

    bool init() override;
    void onEnter() override {}
    // Stops the music and every effect, whoever started them.
    void onExit() override;
    // Music ("ENBackgroundAudio") starts playing here; an effect ("ENComAudio") is only preloaded.
    bool serialize(void* json) override;

    const std::string& getFile() const { return _filePath; }
    bool isLoop() const { return _loop; }

private:
    ComAudio() = default;

    std::string _filePath;
    bool _loop = false;
};

} // namespace editor
