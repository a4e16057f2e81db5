#pragma once

#include <string>

namespace editor {

// Loads the sprite sheets that armature data files name into the engine's sprite-frame cache.
class ArmatureSpriteFrameLoader
{
public:
    // Made on first use and never destroyed.
    static ArmatureSpriteFrameLoader* getInstance();

    // Adds the plist's frames with the image's texture; nothing when the image cannot be loaded.
    void addSpriteFramesFromFile(const std::string& plistPath, const std::string& imagePath);

private:
    ArmatureSpriteFrameLoader() = default;
};

} // namespace editor
