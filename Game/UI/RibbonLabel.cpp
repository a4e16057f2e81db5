/*
 * Renders text into an off-screen texture and shows it as two quads, the left and the right half,
 * whose corners can be moved to bend the ribbon. Changes to text, colour or corners only mark the
 * texture dirty; the next draw refreshes it and then submits both quads. The labels are children,
 * but visit is overridden so that they appear only through the texture. During a faded text change
 * two labels exist, the leaving one and the new one.
 */
#include "UI/RibbonLabel.h"

#include "Foundation/LocalisationManager.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/RemoveSelf.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "text/Label.h"

#include <algorithm>
#include <new>

using engine::Vec2;
using engine::Vec3;

namespace {

// The widest that setText lets a text become before it scales it down.
constexpr float kMaxTextWidth = 394.0f;
constexpr float kFadeSeconds = 0.5f;

// Corners are in the node's own space; draw hands the node's transform to the renderer together
// with the quads.
void setCorners(engine::TexturedQuad& quad, const Vec2& bottomLeft, const Vec2& topLeft, const Vec2& bottomRight,
                const Vec2& topRight)
{
    quad.tl.position = Vec3(topLeft.x, topLeft.y, 0);
    quad.bl.position = Vec3(bottomLeft.x, bottomLeft.y, 0);
    quad.tr.position = Vec3(topRight.x, topRight.y, 0);
    quad.br.position = Vec3(bottomRight.x, bottomRight.y, 0);
}

void setTexCoords(engine::TexturedQuad& quad, float left, float right)
{
    // The off-screen texture is stored upside down.
    quad.tl.texCoord = {left, 1};
    quad.bl.texCoord = {left, 0};
    quad.tr.texCoord = {right, 1};
    quad.br.texCoord = {right, 0};
}

} // namespace

RibbonLabel* RibbonLabel::create(float width, float height)
{
    auto* ribbon = new (std::nothrow) RibbonLabel();
    if (ribbon == nullptr || !ribbon->init(width, height))
    {
        delete ribbon;
        return nullptr;
    }
    ribbon->autorelease();
    return ribbon;
}

bool RibbonLabel::init(float width, float height)
{
    if (!Node::init())
        return false;
    setContentSize(engine::Size(width, height));
    setGLProgramState(
        engine::GLProgramState::getOrCreateWithGLProgramName(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    SetSize(width, height);
    // SetSize returns nothing, so a null texture is the only sign that it failed.
    if (mpRenderTexture == nullptr)
        return false;
    ResetQuads();
    for (engine::TexturedQuad& quad : mQuads)
        for (engine::TexturedVertex* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
            vertex->color = engine::Color4B(255, 255, 255, 255);
    // Each quad keeps its half of the texture whatever its corners are, so moving corners
    // stretches the text instead of cropping it.
    setTexCoords(mQuads[kLeftQuad], 0, 0.5f);
    setTexCoords(mQuads[kRightQuad], 0.5f, 1);
    return true;
}

// Replaces the texture but leaves the quads and the content size alone, so a wider texture is
// squeezed into the same shape until the corners are set again. If creation fails the pointer
// stays null and draw shows nothing.
void RibbonLabel::SetSize(float width, float height)
{
    if (mpRenderTexture != nullptr)
        mpRenderTexture->removeFromParentAndCleanup(true);
    mfWidth = width;
    mfHeight = height;
    mpRenderTexture = engine::RenderTexture::create(static_cast<int>(width), static_cast<int>(height));
    if (mpRenderTexture == nullptr)
    {
        engine::log("RibbonLabel::SetSize: no off-screen target of %d x %d", static_cast<int>(width),
                    static_cast<int>(height));
        return;
    }
    mpRenderTexture->setPosition(0, 0);
    mpRenderTexture->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Linear filtering, because bent or resized quads no longer match the texture pixel for pixel.
    mpRenderTexture->getTexture()->setAntiAliasTexParameters();
    addChild(mpRenderTexture);
    mbDirty = true;
}

void RibbonLabel::ResetQuads()
{
    // With 400 x 60 the left quad covers x from 0 to 200 and the right one from 200 to 400.
    const float w = mfWidth, h = mfHeight;
    setCorners(mQuads[kLeftQuad], Vec2(0, 0), Vec2(0, h), Vec2(w / 2, 0), Vec2(w / 2, h));
    setCorners(mQuads[kRightQuad], Vec2(w / 2, 0), Vec2(w / 2, h), Vec2(w, 0), Vec2(w, h));
    mbDirty = true;
}

void RibbonLabel::SetFirstQuadCorners(const Vec2& bottomLeft, const Vec2& topLeft, const Vec2& bottomRight,
                                      const Vec2& topRight)
{
    setCorners(mQuads[kLeftQuad], bottomLeft, topLeft, bottomRight, topRight);
    mbDirty = true;
}

void RibbonLabel::SetSecondQuadCorners(const Vec2& bottomLeft, const Vec2& topLeft, const Vec2& bottomRight,
                                       const Vec2& topRight)
{
    setCorners(mQuads[kRightQuad], bottomLeft, topLeft, bottomRight, topRight);
    mbDirty = true;
}

engine::Label* RibbonLabel::CreateTextLabel(const std::string& text, int fontStyle)
{
    const LocalisationManager* localisation = LocalisationManager::GetInstance();
    engine::Label* label =
        localisation != nullptr ? localisation->CreateLabel(text, fontStyle, engine::TextHAlignment::LEFT, 0) : nullptr;
    if (label == nullptr)
        return nullptr;
    label->setColor(mTextColor);
    if (mbShadowEnabled)
        ApplyShadow(label);
    // The label stays at the node's origin, anchored at its centre; RedrawTexture moves it to the
    // middle of the texture.
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(label);
    return label;
}

void RibbonLabel::ApplyShadow(engine::Label* label) const
{
    label->enableShadow(mShadowColor, engine::Size(2, -2), 0);
}

void RibbonLabel::RemoveFadingLabel()
{
    if (mpFadingLabel == nullptr)
        return;
    // The cleanup also stops the label's actions, so a fade cut short here never reaches its
    // callback.
    mpFadingLabel->removeFromParentAndCleanup(true);
    mpFadingLabel = nullptr;
}

// Only ever widens: a shorter text later keeps the wider texture.
void RibbonLabel::GrowToFit(const engine::Label* label)
{
    const float width = label->getScaledContentSize().width;
    if (width > mfWidth)
        SetSize(width, mfHeight);
}

void RibbonLabel::setText(const std::string& text, int fontStyle)
{
    mbDirty = true;
    RemoveFadingLabel();
    if (mpLabel != nullptr)
    {
        if (const LocalisationManager* localisation = LocalisationManager::GetInstance())
            localisation->ApplyFontStyle(mpLabel, fontStyle);
        mpLabel->setString(text);
    }
    else
        mpLabel = CreateTextLabel(text, fontStyle);
    if (mpLabel == nullptr)
        return;
    const float width = mpLabel->getContentSize().width;
    // A text 788 wide is scaled to 0.5 and one 200 wide stays at 1. The test keeps an empty text
    // from dividing by zero.
    mpLabel->setScale(width > 0 ? std::min(kMaxTextWidth / width, 1.0f) : 1.0f);
    GrowToFit(mpLabel);
}

void RibbonLabel::setTextWithFade(const std::string& text, int fontStyle)
{
    mbDirty = true;
    RemoveFadingLabel();
    // Any earlier leaving label is already gone, so at most two labels exist at a time.
    mpFadingLabel = mpLabel;
    if (engine::Label* fading = mpFadingLabel)
    {
        // The callback must come before RemoveSelf: it clears the pointer while the label still
        // exists, so RemoveFadingLabel cannot touch a freed one.
        fading->runAction(engine::Sequence::create(
            engine::EaseSineInOut::create(engine::FadeOut::create(kFadeSeconds)), engine::CallFunc::create([this, fading] {
                if (mpFadingLabel == fading)
                    mpFadingLabel = nullptr;
            }),
            engine::RemoveSelf::create(true), nullptr));
    }
    mpLabel = CreateTextLabel(text, fontStyle);
    if (mpLabel == nullptr)
        return;
    // The new text waits 0.5 s, while the old one fades out, and then fades in for another 0.5 s.
    mpLabel->setOpacity(0);
    mpLabel->runAction(engine::Sequence::create(engine::DelayTime::create(kFadeSeconds),
                                                engine::EaseSineInOut::create(engine::FadeIn::create(kFadeSeconds)),
                                                nullptr));
    // Unlike setText this does not scale the text: one 500 wide on a ribbon 400 wide makes the
    // texture 500 wide.
    GrowToFit(mpLabel);
}

void RibbonLabel::SetTextColor(const engine::Color3B& color)
{
    mTextColor = color;
    // A label that is fading out keeps its old colour.
    if (mpLabel != nullptr)
        mpLabel->setColor(color);
    mbDirty = true;
}

void RibbonLabel::SetShadowColor(const engine::Color4B& color)
{
    // Remembered for labels made later; nothing here switches the shadow off again.
    mbShadowEnabled = true;
    mShadowColor = color;
    if (mpLabel != nullptr)
        ApplyShadow(mpLabel);
    mbDirty = true;
}

float RibbonLabel::GetTextWidth() const
{
    return mpLabel != nullptr ? mpLabel->getScaledContentSize().width : 0.0f;
}

void RibbonLabel::setOpacity(std::uint8_t opacity)
{
    Node::setOpacity(opacity);
    // The alpha sits in the vertices, so it fades the finished image as a whole.
    for (engine::TexturedQuad& quad : mQuads)
        for (engine::TexturedVertex* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
            vertex->color.a = opacity;
    mbDirty = true;
}

void RibbonLabel::RedrawTexture(engine::Renderer* renderer)
{
    engine::Mat4 centre;
    engine::Mat4::createTranslation(mfWidth / 2, mfHeight / 2, 0, &centre);
    // Cleared to full transparency, so only the text covers what lies behind the ribbon. On a 400
    // x 60 texture the labels are centred at (200, 30).
    mpRenderTexture->beginWithClear(0, 0, 0, 0);
    if (mpFadingLabel != nullptr)
        mpFadingLabel->visit(renderer, centre, true);
    if (mpLabel != nullptr)
        mpLabel->visit(renderer, centre, true);
    mpRenderTexture->end();
    const auto fading = [](const engine::Label* label) {
        return label != nullptr && label->getNumberOfRunningActions() > 0;
    };
    // Running actions change the labels without setting the flag, so it stays set while they last.
    // The draw after the last action still finds it set and captures the final state.
    mbDirty = fading(mpLabel) || fading(mpFadingLabel);
}

void RibbonLabel::draw(engine::Renderer* renderer, const engine::Mat4& transform, bool /*transformUpdated*/)
{
    if (mpRenderTexture == nullptr)
        return;
    if (mbDirty)
        RedrawTexture(renderer);
    const GLuint texture = mpRenderTexture->getTexture()->getName();
    for (int i = 0; i < 2; ++i)
    {
        // The renderer runs its commands after draw has returned, so commands and quads have to be
        // members, not locals.
        mQuadCommands[i].init(_globalZOrder, texture, getGLProgramState(), engine::BlendFunc::ALPHA_NON_PREMULTIPLIED,
                              &mQuads[i], 1, transform);
        renderer->addCommand(&mQuadCommands[i]);
    }
}

// Calls draw alone and visits no children; otherwise the labels would also appear flat on the
// screen.
void RibbonLabel::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    const bool updated = pushVisitTransform(parentTransform, parentTransformUpdated);
    draw(renderer, _modelViewTransform, updated);
    popVisitTransform();
}
