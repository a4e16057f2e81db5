/*
 * Builds one bulleted text line as a node whose height follows the taller of its text and its dot.
 * Without the text manager the key itself is shown in a system font, and without the dot picture
 * the text still gets its line.
 */
#include "Popups/PuzzleInfoLine.h"

#include "Foundation/LocalisationManager.h"

#include "scene/Node.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>

namespace {

constexpr float kDotGap = 6.0f;
const engine::Color4B kBodyText(99, 63, 39, 255);
const engine::Color4B kUnknownText(150, 130, 110, 255);

} // namespace

std::string GetPuzzlePropertyTextKey(std::int32_t flag, const PuzzleDefinition*)
{
    return "pf_" + std::to_string(flag);
}

engine::Node* CreatePuzzleInfoLine(int, const std::string& textKey, bool known, float width)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    const std::string value = texts != nullptr ? texts->GetString(textKey) : textKey;
    engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName("gui_text_dot.png");
    const float dotWidth = dot != nullptr ? dot->getContentSize().width : 0.0f;
    // The floor of 1 keeps the cast to unsigned below from meeting a negative number. A width of
    // 200 with a 10 wide dot leaves 184.
    const float textWidth = std::max(1.0f, width - dotWidth - kDotGap);
    engine::Label* label = texts != nullptr
                               ? texts->CreateLabel(value, 5, engine::TextHAlignment::LEFT, static_cast<unsigned int>(textWidth))
                               : engine::Label::createWithSystemFont(value, "sans", 18.0f);
    if (label == nullptr)
        return nullptr;
    label->setTextColor(known ? kBodyText : kUnknownText);
    const engine::Size labelSize = label->getContentSize();
    const float height = std::max(labelSize.height, dot != nullptr ? dot->getContentSize().height : 0.0f);

    engine::Node* line = engine::Node::create();
    line->setContentSize(engine::Size(width, height));
    if (dot != nullptr)
    {
        // Level with the first line of the text.
        const float firstLine = std::min(labelSize.height, dot->getContentSize().height * 2);
        // With a dot 12 high and text 60 high, firstLine is 24 and the dot's centre sits 12 below
        // the top.
        dot->setPosition(dotWidth / 2, height - firstLine / 2);
        line->addChild(dot);
    }
    label->setAnchorPoint(engine::Vec2(0, 1));
    label->setPosition(dotWidth + kDotGap, height);
    line->addChild(label);
    return line;
}
