#pragma once

#include "renderer/QuadCommand.h"
#include "renderer/TexturedQuad.h"
#include "scene/Node.h"
#include "text/Color3B.h"
#include "text/Color4B.h"

#include <string>

namespace engine {
class Label;
class RenderTexture;
}

// A line of text bent along a ribbon: the text is drawn into an off-screen texture only when
// something changed, and the texture is shown as two quads, its left and right halves, whose
// corners the owner moves freely. The labels are drawn only through the texture.
class RibbonLabel : public engine::Node
{
public:
    enum QuadIndex
    {
        kLeftQuad = 0,
        kRightQuad = 1,
    };

    static RibbonLabel* create(float width, float height);

    // The texture's size in points; the quads stay where they are.
    void SetSize(float width, float height);
    void ResetQuads();
    void SetFirstQuadCorners(const engine::Vec2& bottomLeft, const engine::Vec2& topLeft,
                             const engine::Vec2& bottomRight, const engine::Vec2& topRight);
    void SetSecondQuadCorners(const engine::Vec2& bottomLeft, const engine::Vec2& topLeft,
                              const engine::Vec2& bottomRight, const engine::Vec2& topRight);

    // Texts wider than 394 points shrink to 394; one wider than the ribbon grows the texture.
    void setText(const std::string& text, int fontStyle);
    // The old text fades out in the first half second, the new one in during the second.
    void setTextWithFade(const std::string& text, int fontStyle);
    void SetTextColor(const engine::Color3B& color);
    // Also turns the shadow on.
    void SetShadowColor(const engine::Color4B& color);

    float GetWidth() const { return mfWidth; }
    float GetHeight() const { return mfHeight; }
    // 0 without a text.
    float GetTextWidth() const;
    engine::Label* GetLabel() const { return mpLabel; }
    engine::Label* GetFadingLabel() const { return mpFadingLabel; }
    const engine::TexturedQuad& GetQuad(QuadIndex index) const { return mQuads[index]; }
    bool IsDirty() const { return mbDirty; }

    // Only the quads' vertex alphas follow: the labels keep their own opacity, so a fade of the
    // ribbon leaves a running cross-fade alone.
    void setOpacity(std::uint8_t opacity) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, bool transformUpdated) override;
    using Node::draw;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;

private:
    RibbonLabel() = default;

    bool init(float width, float height);
    // A label of the text in the ribbon's colours and shadow, added as a child; null on failure.
    engine::Label* CreateTextLabel(const std::string& text, int fontStyle);
    void ApplyShadow(engine::Label* label) const;
    void RemoveFadingLabel();
    void GrowToFit(const engine::Label* label);
    void RedrawTexture(engine::Renderer* renderer);

    bool mbDirty = true;
    bool mbShadowEnabled = false;
    float mfWidth = 0.0f;
    float mfHeight = 0.0f;
    engine::Color3B mTextColor = engine::Color3B(255, 255, 255);
    engine::Color4B mShadowColor = engine::Color4B(0, 0, 0, 255);
    // Children, released with the tree.
    engine::RenderTexture* mpRenderTexture = nullptr;
    engine::Label* mpLabel = nullptr;
    engine::Label* mpFadingLabel = nullptr;
    engine::TexturedQuad mQuads[2];
    engine::QuadCommand mQuadCommands[2];
};
