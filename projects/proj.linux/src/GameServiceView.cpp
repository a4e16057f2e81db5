/*
 * Builds the achievements panel as a tree of nodes: a shade over the window, a panel in its
 * middle, and in that a frame, a title, a scrolling list and a menu with the cross. `create` makes
 * one row for each entry and stacks the rows from the top down. Nothing is remembered outside the
 * tree, so `closeButton` and `rows` find their nodes again by the tags set while building. A
 * change to the tags or the nesting therefore has to be made on both sides.
 */
#include "GameServiceView.h"

#include "Foundation/LocalisationManager.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "extension/ScrollView.h"
#include "scene/LayerColor.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const engine::Color4B kShade(0, 0, 0, 150);
const engine::Color3B kTitleColour(255, 255, 255);
const engine::Color3B kNameColour(97, 62, 34);
constexpr float kRowHeight = 70.0f;
constexpr float kRowGap = 6.0f;
constexpr float kTrophySide = 48.0f;
constexpr float kBarWidth = 220.0f;
constexpr float kCloseInset = 13.0f;
constexpr float kCloseTouchScale = 1.7f;
// The panel, list and row tags are looked up among the children of one known parent, so they need
// to be distinct there and not across the whole scene.
constexpr int kPanelTag = 1;
constexpr int kCloseTag = 2;
constexpr int kListTag = 3;
constexpr int kRowTag = 4;

// Returns the frame with the fill as its child, or null when either picture is missing, in which
// case the row goes without a bar.
engine::Node* progressBar(double percent)
{
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("progress_bar_01.png");
    engine::Sprite* fill = engine::Sprite::createWithSpriteFrameName("progress_bar_02.png");
    if (frame == nullptr || fill == nullptr)
        return nullptr;
    engine::ProgressTimer* bar = engine::ProgressTimer::create(fill);
    bar->setType(engine::ProgressTimer::Type::BAR);
    // Change along x alone, with the midpoint at the left edge, makes the fill grow from left to
    // right.
    bar->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
    bar->setMidpoint(engine::Vec2(0.0f, 0.5f));
    bar->setPercentage(static_cast<float>(std::clamp(percent, 0.0, 100.0)));
    const engine::Size size = frame->getContentSize();
    bar->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    frame->addChild(bar, 0);
    // Shrinks a wide frame to the bar's room and leaves a narrower one as it is. The fill is a
    // child, so it shrinks along with it.
    if (size.width > kBarWidth)
        frame->setScaleX(kBarWidth / size.width);
    return frame;
}

// The figure beside the bar, in the names' colour: on the bar's fill no colour reads in every
// state.
engine::Label* figure(double percent, float room)
{
    engine::Label* label = LocalisationManager::MakeLabel(GameServiceView::progressText(percent), 0,
                                                          engine::TextHAlignment::LEFT, 0);
    label->setColor(kNameColour);
    const float width = label->getContentSize().width;
    // A long translation is shrunk to fit and a short one is never enlarged; the zero checks keep
    // the scale positive.
    if (width > room && width > 0 && room > 0)
        label->setScale(room / width);
    return label;
}

// Lays out one entry in a node of fixed height whose origin is the lower left corner. Pictures
// that cannot be made are left out, and the other parts keep their places.
engine::Node* row(const GameServiceView::Entry& entry, float width)
{
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(width, kRowHeight));
    node->setTag(kRowTag);
    if (KVScale9Node* card = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png",
                                                  engine::Size(width, kRowHeight)))
    {
        card->setAnchorPoint(engine::Vec2::ZERO);
        node->addChild(card);
    }
    if (engine::Sprite* trophy = entry.trophyFrame.empty() ? nullptr
                                                           : engine::Sprite::createWithSpriteFrameName(entry.trophyFrame))
    {
        const float side = std::max(trophy->getContentSize().width, trophy->getContentSize().height);
        // Fits the longer side into 48 points without enlarging: a 96 point picture gets scale
        // 0.5, a 40 point one keeps 1.
        if (side > 0)
            trophy->setScale(std::min(1.0f, kTrophySide / side));
        trophy->setPosition(engine::Vec2(10 + kTrophySide / 2, kRowHeight / 2));
        // An achievement not yet reached shows its trophy faded.
        if (entry.percentComplete < 100.0)
            trophy->setOpacity(110);
        node->addChild(trophy, 1);
    }
    // The name on the upper line, the bar with its figure below it.
    const float left = 20 + kTrophySide;
    // With the full list width of 576 points the text starts at 68 and has 496 points of room, of
    // which 264 remain for the figure beside the bar.
    const float room = width - left - 12;
    engine::Label* name = LocalisationManager::MakeLabel(LocalisationManager::Localised(entry.nameKey), 3,
                                                         engine::TextHAlignment::LEFT, 0);
    name->setColor(kNameColour);
    if (name->getContentSize().width > room && name->getContentSize().width > 0)
        name->setScale(room / name->getContentSize().width);
    name->setAnchorPoint(engine::Vec2(0, 0.5f));
    name->setPosition(engine::Vec2(left, kRowHeight - 20));
    node->addChild(name, 1);
    if (engine::Node* bar = progressBar(entry.percentComplete))
    {
        bar->setPosition(engine::Vec2(left + kBarWidth / 2, 20));
        node->addChild(bar, 1);
    }
    engine::Label* shown = figure(entry.percentComplete, room - kBarWidth - 12);
    shown->setAnchorPoint(engine::Vec2(0, 0.5f));
    shown->setPosition(engine::Vec2(left + kBarWidth + 12, 20));
    node->addChild(shown, 1);
    return node;
}

} // namespace

// Gives the unlocked word from 100 upwards and a whole percentage below that.
std::string GameServiceView::progressText(double percentComplete)
{
    if (percentComplete >= 100.0)
        return LocalisationManager::Localised("gs_achievement_unlocked");
    // Rounding down keeps 99.7 at 99, so the figure does not claim 100 before the achievement is
    // reached. A negative value shows as 0.
    const int whole = static_cast<int>(std::floor(std::clamp(percentComplete, 0.0, 100.0)));
    std::string text = LocalisationManager::Localised("gs_achievement_percent");
    const std::size_t at = text.find("{0}");
    // A translation without the placeholder is shown as it stands.
    if (at != std::string::npos)
        text.replace(at, 3, std::to_string(whole));
    return text;
}

// Puts the tree together from the back to the front. `close` is called by the cross and does not
// take the view down itself; that is left to the function passed in.
engine::LayerColor* GameServiceView::create(const std::vector<Entry>& entries, std::function<void()> close)
{
    engine::Director* director = engine::Director::getInstance();
    if (director == nullptr)
        return nullptr;
    const engine::Size window = director->getWinSize();
    engine::LayerColor* shade = engine::LayerColor::create(kShade, window.width, window.height);

    // At most 640 by 600 points, less in a small window: one 500 points high gives a panel of 400.
    const float width = std::min(640.0f, window.width - 24.0f);
    // The cross stands out over the panel's corner: room is left for it above.
    const float height = std::min(600.0f, window.height - 100.0f);
    engine::Node* panel = engine::Node::create();
    panel->setContentSize(engine::Size(width, height));
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(engine::Vec2(window.width / 2, window.height / 2));
    panel->setTag(kPanelTag);
    shade->addChild(panel);
    const engine::Vec2 middle(width / 2, height / 2);
    if (KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png",
                                                   engine::Size(width, height)))
    {
        frame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        frame->setPosition(middle);
        panel->addChild(frame, 0);
    }
    // `listTop` is the upper edge of the list in panel coordinates, lowered below by whichever
    // place the title ends up in.
    float listTop = height - 20;
    engine::Label* title = LocalisationManager::MakeLabel(LocalisationManager::Localised("alm_achievements_h"), 7,
                                                          engine::TextHAlignment::CENTER, 0);
    title->setColor(kTitleColour);
    if (KVGUIBackground* background = KVGUIBackground::create(engine::Size(width - 40, height - 40), true))
    {
        background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        background->setPosition(middle);
        panel->addChild(background, 1);
        if (KVScaleBar* strip = background->GetTopRow())
        {
            title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            title->setPosition(engine::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2));
            strip->addChild(title);
            listTop = height - 20 - strip->getContentSize().height - 8;
        }
    }
    // The parent tells whether the title found its strip. Without a background or a top row it
    // goes on the panel itself, so the heading is shown either way.
    if (title->getParent() == nullptr)
    {
        title->setPosition(engine::Vec2(width / 2, height - 40));
        panel->addChild(title, 2);
        listTop = height - 64;
    }

    // The list scrolls when the achievements are more than the panel holds.
    const float listWidth = width - 64;
    // Leaves 28 points below the list, and never makes it lower than one row.
    const float listHeight = std::max(kRowHeight, listTop - 28);
    engine::extension::ScrollView* list = engine::extension::ScrollView::create(engine::Size(listWidth, listHeight));
    list->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
    list->setPosition(engine::Vec2((width - listWidth) / 2, listTop - listHeight));
    list->setTag(kListTag);
    panel->addChild(list, 2);
    std::vector<engine::Node*> made;
    for (const Entry& entry : entries)
        made.push_back(row(entry, listWidth));
    if (made.empty())
    {
        engine::Label* none = LocalisationManager::MakeLabel(LocalisationManager::Localised("alm_none_yet"), 2,
                                                             engine::TextHAlignment::CENTER,
                                                             static_cast<unsigned int>(listWidth));
        none->setColor(kNameColour);
        none->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        none->setPosition(engine::Vec2(listWidth / 2, listHeight - 10));
        list->getContainer()->addChild(none);
    }
    // The container is at least as high as the visible part, so a few rows sit at the top and not
    // at the bottom. Ten rows need 10 * 76 = 760 points.
    const float total = std::max(listHeight, static_cast<float>(made.size()) * (kRowHeight + kRowGap));
    list->setContentSize(engine::Size(listWidth, total));
    float top = total;
    for (engine::Node* node : made)
    {
        top -= kRowHeight;
        node->setAnchorPoint(engine::Vec2::ZERO);
        node->setPosition(engine::Vec2(0, top));
        list->getContainer()->addChild(node);
        top -= kRowGap;
    }
    // Scrolls to the first row. With 508 visible points and 760 in total the offset is -252, which
    // brings the container's top to the view's top; when all rows fit it is 0.
    list->setContentOffset(engine::Vec2(0, listHeight - total));

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(engine::Vec2::ZERO);
    panel->addChild(menu, 3);
    if (KVButton* cross = KVButton::create(4, "x_icon.png", "", nullptr, 0))
    {
        // Widens the button's size to 1.7 times its picture, so that a small cross is easier to
        // hit.
        cross->SetButtonSize(cross->getContentSize() * kCloseTouchScale);
        cross->setPosition(engine::Vec2(width - kCloseInset, height - kCloseInset));
        // The callback owns `close` from here on; an empty function makes the cross do nothing.
        cross->SetCallbackWithSound([close = std::move(close)](engine::Ref*) {
            if (close)
                close();
        });
        cross->setTag(kCloseTag);
        menu->addChild(cross);
    }

    // The menu and the list are above the shade in the scene, so they hear their touches first.
    auto* guard = engine::EventListenerTouchOneByOne::create();
    guard->setConsumesTouches(true);
    // Returning true claims the touch, and consuming it keeps it from listeners further down.
    guard->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director->getEventDispatcher()->addListenerForNode(guard, shade);
    return shade;
}

engine::Node* GameServiceView::closeButton(engine::LayerColor* view)
{
    engine::Node* panel = view != nullptr ? view->getChildByTag(kPanelTag) : nullptr;
    if (panel == nullptr)
        return nullptr;
    // The menu carries no tag, so it is recognised by its type.
    for (engine::Node* child : panel->getChildren())
        if (dynamic_cast<engine::Menu*>(child) != nullptr)
            return child->getChildByTag(kCloseTag);
    return nullptr;
}

std::vector<engine::Node*> GameServiceView::rows(engine::LayerColor* view)
{
    // Stays empty for a null view, and for a view without entries, whose single label has no row
    // tag.
    std::vector<engine::Node*> found;
    engine::Node* panel = view != nullptr ? view->getChildByTag(kPanelTag) : nullptr;
    auto* list = panel != nullptr ? dynamic_cast<engine::extension::ScrollView*>(panel->getChildByTag(kListTag)) : nullptr;
    if (list == nullptr)
        return found;
    for (engine::Node* child : list->getContainer()->getChildren())
        if (child->getTag() == kRowTag)
            found.push_back(child);
    // Top first, as the player reads them.
    std::sort(found.begin(), found.end(),
              [](const engine::Node* a, const engine::Node* b) { return a->getPositionY() > b->getPositionY(); });
    return found;
}
