#pragma once

#include "base/Map.h"
#include "base/Ref.h"

#include <string>

namespace engine {

class Animation;

// Frame animations by name, for Sprite::setDisplayFrameWithAnimationName. Nothing adds to it.
class AnimationCache : public Ref
{
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    ~AnimationCache() override;

    // Null when nothing is stored under the name.
    Animation* getAnimation(const std::string& name) const;

private:
    AnimationCache() = default;

    Map<std::string, Animation*> _animations;
};

} // namespace engine
