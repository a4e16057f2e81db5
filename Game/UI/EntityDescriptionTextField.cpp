/*
 * Builds the node that describes one entity: its localised text first, then extras chosen by the
 * entity's type. CreateTextNode places the description with its bottom at y 0 and hands workers
 * and castles to AddWorkerLine and AddCastleLines, which put further lines under it. Those helpers
 * lift the children already placed and enlarge the content size, so they need the description
 * added and the size set before they run. SetEntity stores another entity and refreshes. The hooks
 * are shared by all fields and read during a build, so setting them later changes only texts built
 * afterwards.
 */
#include "UI/EntityDescriptionTextField.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/KVCounter.h"

#include "base/Log.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

const engine::Color3B kTextColour(99, 63, 39);
constexpr int kBodyStyle = 2;
constexpr int kTitleStyle = 7;
constexpr int kWorkerStyle = 5;
// The two effect kinds AddWorkerLine looks for; which one it finds decides between the "=" layout
// and the arrow layout.
constexpr int kPuzzlesPerResourceChange = 18;
constexpr int kPuzzlesPerNextPuzzleChange = 17;
constexpr float kPieceHeight = 45.0f;

// A function-local static is constructed on first use, so hooks can be set from other static
// initialisers without depending on their order.
EntityDescriptionTextField::Hooks& hooks()
{
    static EntityDescriptionTextField::Hooks instance;
    return instance;
}

// Without a localisation manager the key itself is shown.
std::string text(const std::string& key)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings != nullptr ? strings->GetString(key) : key;
}

// The fallback label ignores style and width, so long texts don't wrap there. Colour and anchor
// are applied on both paths, which lets the callers lay out either kind in the same way.
engine::Label* label(const std::string& shown, int style, unsigned int width, const engine::Vec2& anchor)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* made =
        strings != nullptr ? strings->CreateLabel(shown, style, engine::TextHAlignment::LEFT, width) : nullptr;
    if (made == nullptr)
    {
        made = engine::Label::create();
        made->setString(shown);
    }
    made->setColor(kTextColour);
    made->setAnchorPoint(anchor);
    return made;
}

// An empty sprite takes the place of an unknown frame, so callers can position and measure the
// result without a null check.
engine::Sprite* picture(const std::string& name)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

// A piece's or resource's picture scaled to the line height; group pictures keep their size.
engine::Sprite* linePicture(const std::string& name, bool groupImage)
{
    engine::Sprite* sprite = picture(name);
    sprite->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    const float height = sprite->getContentSize().height;
    // A picture 90 high gets scale 0.5. The height test keeps an empty sprite from causing a
    // division by zero.
    if (!groupImage && height > 0.0f)
        sprite->setScale(kPieceHeight / height);
    return sprite;
}

std::string groupImage(int groupId)
{
    // The longest int has 11 characters, which makes 28 with the fixed parts, so the name always
    // fits.
    char name[48];
    std::snprintf(name, sizeof name, "puzzle_group_%i.png", groupId);
    return name;
}

// Under the right half of its picture.
void addNumber(engine::Node* content, engine::Node* image, int value)
{
    KVCounter* number = KVCounter::createWithText(std::to_string(value), 0, 2);
    if (number == nullptr)
        return;
    // Both nodes are children of `content`, so the picture's position must be set before this
    // call. Pictures are anchored at the middle of their left edge: the offset counts from there,
    // 25 to the right and 33 down.
    number->setPosition(image->getPosition() + engine::Vec2(25.0f, -33.0f));
    content->addChild(number, 2);
}

// The content size ignores the node's own scale: a sprite 90 wide at scale 0.5 takes up 45.
float scaledWidth(const engine::Node* node)
{
    return node->getContentSize().width * node->getScaleX();
}

} // namespace

void EntityDescriptionTextField::SetHooks(Hooks services)
{
    hooks() = std::move(services);
}

const EntityDescriptionTextField::Hooks& EntityDescriptionTextField::GetHooks()
{
    return hooks();
}

EntityDescriptionTextField* EntityDescriptionTextField::create(BaseEntity* entity, const engine::Size& viewSize,
                                                               bool showToolName, const std::string& keySuffix)
{
    // The members are filled before init, so whatever it builds already sees the entity, the
    // suffix and the tool flag.
    auto* field = new EntityDescriptionTextField();
    field->mbShowToolName = showToolName;
    field->mpEntity = entity;
    field->msKeySuffix = keySuffix;
    if (!field->init(viewSize))
    {
        // Not yet in the autorelease pool, so a direct delete is right here. After autorelease the
        // caller has to retain the field or add it to a parent to keep it.
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

void EntityDescriptionTextField::SetEntity(BaseEntity* entity)
{
    // The same pointer rebuilds nothing, even when the entity's own data has changed; that case
    // needs a Refresh.
    if (entity == mpEntity)
        return;
    mpEntity = entity;
    Refresh();
}

engine::Node* EntityDescriptionTextField::CreateTextNode()
{
    ++miBuildCount;
    engine::Node* content = engine::Node::create();
    // No entity gives an empty node, never null, and the build is still counted.
    if (mpEntity == nullptr)
        return content;
    // Cuts the fraction, so the wrapping width and the content width agree: 310.7 becomes 310 for
    // both.
    const float textWidth = static_cast<float>(static_cast<int>(mViewSize.width));
    engine::Label* description = label(text(mpEntity->GetNameKey() + msKeySuffix), kBodyStyle,
                                       static_cast<unsigned int>(textWidth), engine::Vec2(0.0f, 0.0f));
    description->setPosition(0.0f, 0.0f);
    content->addChild(description);
    const float descriptionHeight = description->getContentSize().height;
    content->setContentSize(engine::Size(textWidth, descriptionHeight));

    // The order matters only for the types tested: a castle is looked for when the entity is no
    // EntityDefinition. Anything else keeps just its description.
    if (auto* entity = dynamic_cast<EntityDefinition*>(mpEntity))
    {
        // A tool whose name is switched off falls through to the last branch and can show
        // experience like other entities.
        if (entity->GetEntityType() == EntityType::ENTITY_TOOL && mbShowToolName)
        {
            engine::Label* title = label(text(entity->GetNameKey()), kTitleStyle, static_cast<unsigned int>(textWidth),
                                         engine::Vec2(0.0f, 0.0f));
            // The name stands above the description with a gap of 3: a text 60 high and a title 30
            // high make a content height of 93.
            title->setPosition(0.0f, descriptionHeight + 3.0f);
            content->addChild(title);
            content->setContentSize(
                engine::Size(textWidth, descriptionHeight + 3.0f + title->getContentSize().height));
        }
        else if (entity->GetEntityType() == EntityType::ENTITY_WORKER)
        {
            if (entity->GetId() != kPlainTextWorker)
                AddWorkerLine(content, entity, textWidth);
        }
        else
        {
            const int experience = entity->GetExperienceWithBonus();
            if (experience >= 1)
            {
                engine::Label* amount =
                    label("+" + std::to_string(experience), kTitleStyle, 0, engine::Vec2(0.0f, 0.0f));
                // Directly under the description: a label 30 high reaches from -30 up to 0.
                amount->setPosition(0.0f, -amount->getContentSize().height);
                content->addChild(amount);
                const Profile* profile = Profile::GetInstance();
                // A missing profile counts as no bonus. The flag picks only the star's picture;
                // the number comes from the entity.
                const bool bonus = profile != nullptr && profile->IsXPBonusActive();
                engine::Sprite* star = picture(bonus ? "gui_exp_star_03.png" : "gui_exp_star_01.png");
                star->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
                star->setScale(0.8f);
                star->setPosition(amount->getPositionX() + amount->getContentSize().width, amount->getPositionY());
                content->addChild(star);
            }
        }
    }
    else if (auto* castle = dynamic_cast<CastleEntityDefinition*>(mpEntity))
    {
        AddCastleLines(content, castle, textWidth);
    }
    return content;
}

void EntityDescriptionTextField::AddWorkerLine(engine::Node* content, EntityDefinition* worker, float textWidth) const
{
    engine::Label* now = label(text("worker_now"), kWorkerStyle, 0, engine::Vec2(0.0f, 0.5f));
    now->setPosition(0.0f, -33.0f);
    content->addChild(now);
    const float descriptionHeight = content->getContentSize().height;

    // The first effect of either kind wins; later ones are ignored.
    const EntityEffect* item = nullptr;
    for (const EntityEffect& effect : worker->mvEffects)
        if (effect.miKind == kPuzzlesPerResourceChange || effect.miKind == kPuzzlesPerNextPuzzleChange)
        {
            item = &effect;
            break;
        }
    const Config* config = Config::GetInstance();
    if (item == nullptr || config == nullptr)
        return;
    // The effect's float parameter carries the id of the puzzle group.
    const int groupId = static_cast<int>(item->mfParameter1);
    const PuzzleGroup* group = config->GetPuzzleGroup(groupId);
    if (group == nullptr)
        return;
    // The group's active piece stands for it; if that has no definition, the first piece of the
    // group does.
    const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(group->GetActivePuzzleId());
    if (puzzle == nullptr && !group->msPuzzlesInThisGroup.empty())
        puzzle = config->GetPuzzleDefinition(*group->msPuzzlesInThisGroup.begin());
    if (puzzle == nullptr)
    {
        // A content fault, not a caller's: the text stays without the line.
        engine::log("EntityDescriptionTextField: group %i of worker %i has no piece to show", groupId,
                    worker->GetId());
        return;
    }

    // Such pieces are drawn with their group's picture, unscaled, instead of their own image.
    const bool groupPictures = puzzle->miClass == 1;
    const engine::Vec2 start(now->getPositionX() + now->getContentSize().width + 5.0f, now->getPositionY());
    engine::Node* last = nullptr;
    // Reads as "so many pieces = 1 resource"; the other branch reads as "so many pieces, arrow, 1
    // next piece".
    if (item->miKind == kPuzzlesPerResourceChange)
    {
        engine::Sprite* first = linePicture(groupPictures ? groupImage(groupId) : puzzle->GetImageName(), groupPictures);
        first->setPosition(start);
        content->addChild(first, 1);
        addNumber(content, first, puzzle->GetResearchDependentValue3());
        engine::Label* equals = label("=", kTitleStyle, 0, engine::Vec2(0.0f, 0.5f));
        // Clear of the number under the first picture's right half.
        equals->setPosition(first->getPositionX() + scaledWidth(first) + 20.0f, first->getPositionY());
        content->addChild(equals, 1);
        const ResourceDefinition* resource = config->GetResourceDefinition(puzzle->miResourceId);
        engine::Sprite* second = linePicture(resource != nullptr ? resource->msIconImage : std::string(), false);
        second->setPosition(equals->getPositionX() + equals->getContentSize().width + 5.0f, equals->getPositionY());
        content->addChild(second, 1);
        addNumber(content, second, 1);
        last = second;
    }
    else
    {
        engine::Sprite* first =
            linePicture(groupPictures ? groupImage(puzzle->miGroupId) : puzzle->GetImageName(), groupPictures);
        first->setPosition(start);
        content->addChild(first, 1);
        addNumber(content, first, puzzle->GetResearchDependentValue1());
        engine::Sprite* arrow = picture("resource_tooltip_05.png");
        arrow->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        // The arrow sits 10 lower than the pictures, which is why the second picture takes its
        // height from the first and not from the arrow.
        arrow->setPosition(first->getPositionX() + scaledWidth(first) + 10.0f, first->getPositionY() - 10.0f);
        content->addChild(arrow, 1);
        std::string nextImage;
        if (groupPictures)
            nextImage = groupImage(puzzle->miNextGroupId);
        else if (const PuzzleDefinition* next = config->GetActivePuzzleOfGroup(puzzle->miNextGroupId))
            nextImage = next->GetImageName();
        engine::Sprite* second = linePicture(nextImage, groupPictures);
        second->setPosition(arrow->getPositionX() + arrow->getContentSize().width + 5.0f, first->getPositionY());
        content->addChild(second, 1);
        addNumber(content, second, 1);
        last = second;
    }
    // The numbers hang 33 under their pictures: the line needs that much room below the text.
    const float newHeight = descriptionHeight + std::fabs(last->getPositionY() - 33.0f);
    // The line was laid out below 0 and everything now moves up together, so this has to follow
    // the last addChild. With the pictures at -33 the shift is 66: the description goes to 66, the
    // pictures to 33 and their numbers to 0.
    const float shift = newHeight - descriptionHeight;
    content->setContentSize(engine::Size(textWidth, newHeight));
    for (engine::Node* child : content->getChildren())
        child->setPositionY(child->getPositionY() + shift);
}

void EntityDescriptionTextField::AddCastleLines(engine::Node* content, CastleEntityDefinition* castle,
                                                float textWidth) const
{
    // A copy of the children present on entry. Each new line goes to the bottom and lifts the
    // nodes in this list, so the final order from the top is description, timer, bonus.
    std::vector<engine::Node*> placed(content->getChildren().begin(), content->getChildren().end());
    // A castle that shortens the kingdom's timer tells the new one, only where the timer runs.
    const float time = castle->GetDurationFor(1.0f);
    // An unset hook counts as a timer that isn't running.
    const std::optional<int> taxInterval =
        hooks().getRunningKingdomTaxInterval ? hooks().getRunningKingdomTaxInterval() : std::nullopt;
    if (time < 0.0f && taxInterval.has_value())
    {
        engine::Label* title = label(text("new_castle_time"), kBodyStyle, 0, engine::Vec2(0.0f, 0.0f));
        // The castle's time is negative here, so adding it shortens the interval: -7200 on 36000
        // leaves 28800 seconds, shown as "08" hours. A started hour is dropped, so 28799 would
        // show "07".
        const long long seconds = static_cast<long long>(time + static_cast<float>(*taxInterval));
        char hours[40];
        const long long wholeHours = seconds / 3600;
        // A long localised word is cut at the buffer's end instead of overflowing it.
        std::snprintf(hours, sizeof hours, "%02lld %s", wholeHours,
                      LocalisationManager::LocalisedCount("new_castle_hours", wholeHours).c_str());
        engine::Label* value = label(hours, kBodyStyle, 0, engine::Vec2(0.0f, 0.0f));
        value->setColor(engine::Color3B(229, 112, 15));
        title->setPosition(0.0f, 0.0f);
        value->setPosition(title->getContentSize().width + 5.0f, 0.0f);
        const float rise = 20.0f + title->getContentSize().height;
        for (engine::Node* node : placed)
            node->setPositionY(node->getPositionY() + rise);
        content->addChild(title);
        content->addChild(value);
        // Both join the list so that the bonus line lifts them too.
        placed.push_back(title);
        placed.push_back(value);
        content->setContentSize(engine::Size(textWidth, content->getContentSize().height + rise));
    }
    const double bonus = castle->GetExperienceBonus();
    if (bonus <= 0.0)
        return;
    char shown[20];
    // The bonus is a fraction: 0.15 is shown as "+15%".
    std::snprintf(shown, sizeof shown, "+%.0f%%", bonus * 100.0);
    engine::Label* amount = label(shown, kTitleStyle, 0, engine::Vec2(0.0f, 0.5f));
    engine::Sprite* image = picture("gui_exp_bonus_01.png");
    image->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    // Label and picture are anchored at mid height and share the centre of the taller one: with h
    // 40 they sit at 20 and the nodes above rise by 50.
    const float h = std::max(amount->getContentSize().height, image->getContentSize().height);
    amount->setPosition(0.0f, h / 2.0f);
    for (engine::Node* node : placed)
        node->setPositionY(node->getPositionY() + h + 10.0f);
    image->setPosition(amount->getPositionX() + amount->getContentSize().width, amount->getPositionY());
    content->addChild(amount);
    content->addChild(image);
    content->setContentSize(engine::Size(textWidth, content->getContentSize().height + h + 10.0f));
}
