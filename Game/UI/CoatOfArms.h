#pragma once

#include "math/Rect.h"
#include "math/Vec2.h"
#include "scene/Node.h"
#include "text/Color3B.h"

#include <string>
#include <vector>

namespace engine {
class LayerColor;
class Sprite;
}

// A kingdom's crest: two tinted background halves, a shadow, decorations that grow with the
// kingdom's level and the symbol in the middle. Bound to the player it takes its colours and
// symbol from the profile at each refresh; unbound it keeps what `Build` was given.
class CoatOfArms : public engine::Node
{
public:
    static constexpr int kStyleCompact = 1;
    static constexpr float kTouchWidth = 91.0f;
    static constexpr float kTouchHeight = 96.0f;
    static constexpr int kTouchAreaZOrder = -5;
    static constexpr float kBackgroundScale = 1.03f;
    static constexpr float kLeftBackgroundShift = 2.0f;
    static constexpr float kSymbolScale = 0.5f;

    // Unbound and empty: the caller follows with `Build`.
    static CoatOfArms* create();
    // The player's crest at the player's kingdom level.
    static CoatOfArms* createWithStyle(int style);

    ~CoatOfArms() override;

    // Style bit 0 keeps only the backgrounds, the shadow and the decoration right after it.
    void Build(const std::vector<std::string>& layerFrames, const std::string& symbolFrame,
               const engine::Color3B& leftColor, const engine::Color3B& rightColor, int style);
    void RefreshAppearance();
    void SetSymbol(const std::string& symbolFrame);
    // `point` in the crest's own space.
    bool ContainsPoint(const engine::Vec2& point) const;
    const engine::Rect& GetLayersBounds() const { return mLayersBounds; }
    engine::Rect GetTouchBounds() const;

    bool ShowsPlayerCrest() const { return mbShowsPlayerCrest; }
    const std::vector<engine::Sprite*>& GetLayers() const { return mvLayers; }
    engine::Sprite* GetSymbol() const { return mpSymbol; }
    engine::Sprite* GetLeftBackground() const { return mpLeftBackground; }
    engine::Sprite* GetRightBackground() const { return mpRightBackground; }
    engine::Sprite* GetShadow() const { return mpShadow; }

private:
    CoatOfArms() = default;
    bool init() override;
    bool initWithStyle(int style);

    bool mbShowsPlayerCrest = false;
    std::string msSymbolFrameName;
    engine::Color3B mcLeftColor = engine::Color3B::WHITE;
    engine::Color3B mcRightColor = engine::Color3B::WHITE;
    std::vector<engine::Sprite*> mvLayers; // children
    engine::Sprite* mpSymbol = nullptr;
    engine::Sprite* mpLeftBackground = nullptr;
    engine::Sprite* mpRightBackground = nullptr;
    engine::Sprite* mpShadow = nullptr;
    engine::LayerColor* mpTouchArea = nullptr;
    engine::Rect mLayersBounds;
};
