/*
 * Shows a chest opening and its reward rising out of it, then counts the amount up in steps. init
 * chooses picture, amount and sounds and builds the scene; ShowPopup plays the chest, whose end
 * calls Reveal, then RevealFinished, then StartRewardSteps. From there ShowNextStep and LandCopy
 * call each other by turns until the last copy has landed. meState guards the touches: ignored
 * while showing, a skip while counting, a close when finished. A collection item has no amount, so
 * it goes from RevealFinished straight to finished.
 */
#include "Popups/ChestOpenedPopup.h"

#include "Popups/PopupHelpers.h"

#include "Board/RotatingRay.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/KVCounter.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/RewardAmount.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

// Values of a treasure's miRewardType, which ChooseReward switches on.
constexpr int kRewardCurrency = 1;
constexpr int kRewardResource = 2;
constexpr int kRewardTool = 3;
constexpr int kRewardExperience = 4;
constexpr int kRewardCollectionItem = 5;
// Compared with the ruleset kind, not the reward type; that kRewardExperience is also 4 means
// nothing.
constexpr int kRoyalQuestKind = 4;
// The collection label writes its "/5" out in its text, so a change here must be made there too.
constexpr int kCollectionSize = 5;
// Both the climb of the reward in Reveal and the depth at which the copies start; sharing it is
// what makes the copies come out of the chest and stop on the icon.
constexpr float kRise = 200.0f;
constexpr float kIconHeight = 100.0f;
constexpr float kLabelMargin = 10.0f;

engine::FiniteTimeAction* eased(engine::ActionInterval* action)
{
    return engine::EaseSineInOut::create(action);
}

// Wraps a sound as a step for a sequence. The id is captured when the sequence is built, and an id
// of 0 makes the step do nothing.
engine::CallFunc* sound(int id, float pitch = 1.0f)
{
    return engine::CallFunc::create([id, pitch] {
        if (id != 0)
            SoundPlayHook::PlaySound(id, false, 0, pitch);
    });
}

// A chest's animation; null when the file is missing (no message box for it).
SamAnim::SamAnimNode* chestAnimation(int chestNumber, char side)
{
    char name[64];
    // The 0 is fixed text, not padding: chest 3 with side 'a' gives open_chest_03a.sam, and a
    // number 10 would give open_chest_010a.sam.
    std::snprintf(name, sizeof(name), "Animations/open_chest_0%d%c.sam", chestNumber, side);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files == nullptr || !files->isFileExist(name))
        return nullptr;
    return SamAnim::SamAnimNode::Create(files->fullPathForFilename(name));
}

} // namespace

void ChestOpenedPopup::Register()
{
    KVPopupFactory::SetCreateFunction("ChestOpenedPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        // The two definitions travel as void*, so the caller must store exactly that type in the
        // any, and nothing checks what the pointers really point to. Their order matters: treasure
        // first, then collection.
        return create(std::any_cast<KVScene*>(arguments.at(0)),
                      static_cast<TreasureDefinition*>(std::any_cast<void*>(arguments.at(1))),
                      static_cast<CollectionDefinition*>(std::any_cast<void*>(arguments.at(2))),
                      std::any_cast<std::int32_t>(arguments.at(3)), std::any_cast<std::int32_t>(arguments.at(4)));
    });
}

ChestOpenedPopup* ChestOpenedPopup::create(KVScene* scene, TreasureDefinition* treasure, CollectionDefinition* collection,
                                           int collectionItem, int rulesetKind)
{
    // The treasure is read throughout without a check, so it must exist; the collection may be
    // null.
    if (treasure == nullptr)
        return nullptr;
    auto* popup = new ChestOpenedPopup(scene);
    return Created(popup, popup->init(treasure, collection, collectionItem, rulesetKind));
}

// Splits an amount into steps of a round size so that the count stays short. 45 gives step 10 and
// count 4; 150 gives 10 and 15; 300 gives 100 and 3. The remainder, 5 for 45, is not in the count
// and is made up by the last landing.
ChestOpenedPopup::Steps ChestOpenedPopup::ComputeSteps(int amount)
{
    Steps steps;
    if (amount >= 16)
    {
        // In 64 bits: for amounts near the int's end 16 x step passes it.
        std::int64_t step = 10;
        // Stops at the first power of ten of which fewer than 16 fit, so the count is at most 15.
        // For 2147483647 the step reaches 1000000000, which still fits an int, but 16 times that
        // does not.
        while (16 * step <= amount)
            step *= 10;
        steps.step = static_cast<int>(step);
    }
    steps.count = amount / steps.step;
    // One or two steps are not worth counting: 250 would be 2 steps of 100 and becomes a single
    // step of 250. An amount of 0 ends here as well, with count 1 and step 0.
    if (steps.count <= 2)
    {
        steps.count = 1;
        steps.step = amount;
    }
    return steps;
}

bool ChestOpenedPopup::init(TreasureDefinition* treasure, CollectionDefinition* collection, int collectionItem,
                            int rulesetKind)
{
    if (!KVPopup::init())
        return false;
    // Stored before ChooseReward and CreateCollectionLabel, which read them from the members.
    mpTreasure = treasure;
    mpCollection = collection;
    miCollectionItem = collectionItem;
    miRulesetKind = rulesetKind;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    setContentSize(size);
    const engine::Vec2 centre(size.width / 2, size.height / 2);

    mpRay = RotatingRay::create();
    if (mpRay != nullptr)
    {
        const float rayHeight = mpRay->getContentSize().height;
        // Makes the ray 90 percent of the screen's height: on a height of 1000 a ray 300 high is
        // scaled by 3. The test avoids a division by zero.
        if (rayHeight > 0)
            mpRay->setScale(0.9f * size.height / rayHeight);
        mpRay->setPosition(centre);
        mpRay->setColor(engine::Color3B(244, 190, 0));
        addChild(mpRay, -2);
    }
    mpBackAnimation = chestAnimation(treasure->miChestNumber, 'b');
    mpFrontAnimation = chestAnimation(treasure->miChestNumber, 'a');
    for (SamAnim::SamAnimNode* chest : {mpBackAnimation, mpFrontAnimation})
    {
        if (chest == nullptr)
            continue;
        chest->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        chest->setPosition(centre);
        // Back at -1, reward at 0, front at 1: the reward rises between the two halves and seems
        // to come from inside the chest.
        addChild(chest, chest == mpBackAnimation ? -1 : 1);
    }

    // Must precede the icon and the steps, which use the name and the amount it sets.
    ChooseReward();
    const bool item = treasure->miRewardType == kRewardCollectionItem;
    // A reward without a picture gets a blank sprite, so the actions that run on mpIcon later
    // still have a node to work on.
    mpIcon = msIconName.empty() ? engine::Sprite::create() : engine::Sprite::createWithSpriteFrameName(msIconName);
    if (mpIcon == nullptr)
        return false;
    mpIcon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const float iconHeight = mpIcon->getContentSize().height;
    // Only shrinks: a picture 200 high starts at 0.5, one 50 high at 1. Reveal brings it to full
    // size during the climb.
    mpIcon->setScale(iconHeight > 0 ? std::min(kIconHeight / iconHeight, 1.0f) : 1.0f);
    if (item)
    {
        // Rocks about the middle of its trimmed picture, not of its untrimmed frame.
        const engine::Rect visible = mpIcon->getSourceColorRect();
        const engine::Size full = mpIcon->getContentSize();
        // The rectangle counts y from the top and anchors count from the bottom, hence the 1
        // minus. In a 100 x 100 frame a picture at (20, 10) of size 40 x 60 has its middle at (40,
        // 40), giving the anchor (0.4, 0.6).
        if (full.width > 0 && full.height > 0)
            mpIcon->setAnchorPoint(engine::Vec2((visible.origin.x + visible.size.width / 2) / full.width,
                                                1 - (visible.origin.y + visible.size.height / 2) / full.height));
    }
    mpIcon->setPosition(0, 0);

    const Steps steps = ComputeSteps(miShownAmount);
    miStepSize = steps.step;
    miStepCount = steps.count;
    // Starts at one step, since the icon itself stands for the first one; with a count of 1 that
    // is the whole amount.
    mpCounter = KVCounter::create(std::min(miShownAmount, miStepSize), 0, 2);
    mpRewardNode = engine::Node::create();
    mpRewardNode->setPosition(centre.x, centre.y - 30);
    mpRewardNode->addChild(mpIcon, 0);
    // For an item the counter never joins the tree, so code on the item's path must not touch it;
    // RevealFinished returns before using it.
    if (mpCounter != nullptr && !item)
    {
        mpCounter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpCounter->setPosition(0, -80);
        // Lets the opacity reach the counter's children, so that the fade in RevealFinished shows
        // the digits too.
        mpCounter->setCascadeOpacityEnabled(true);
        mpCounter->setOpacity(0);
        mpRewardNode->addChild(mpCounter, 1);
    }
    mpRewardNode->setVisible(false);
    addChild(mpRewardNode, 0);

    if (item)
        CreateCollectionLabel(size.width, size.height);
    return true;
}

// Sets icon name, shown amount and sounds from the reward type. Where no picture is found the name
// stays empty and init shows a blank sprite.
void ChestOpenedPopup::ChooseReward()
{
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    const int amount = GetRewardAmountWithExperienceBonus(*mpTreasure);
    const bool royalQuest = miRulesetKind == kRoyalQuestKind;
    miShownAmount = amount;
    miSoundA = 122;
    miSoundB = 119;
    switch (mpTreasure->miRewardType)
    {
    case kRewardCurrency:
        switch (mpTreasure->miRewardId)
        {
        case 1: msIconName = "puzzle_coin.png"; miSoundB = 123; break;
        case 2: msIconName = "puzzle_rune.png"; miSoundB = 124; break;
        case 3: msIconName = "gui_influence.png"; miSoundB = 124; break;
        // An unknown currency keeps its amount but has no picture and, with 0, no landing sound.
        default: miSoundB = 0; break;
        }
        break;
    case kRewardResource:
        // In a royal quest resources turn into a fixed 50 coins, whatever the treasure's own
        // amount is.
        if (royalQuest)
        {
            msIconName = "puzzle_coin.png";
            miShownAmount = 50;
        }
        else if (const ResourceDefinition* resource =
                     config != nullptr ? config->GetResourceDefinition(mpTreasure->miRewardId) : nullptr)
        {
            msIconName = resource->msIconImage;
        }
        break;
    case kRewardTool:
        if (const EntityDefinition* tool = config != nullptr ? config->GetEntityDefinition(mpTreasure->miRewardId) : nullptr)
            msIconName = tool->GetGraphicName() + ".png";
        break;
    case kRewardExperience:
        if (royalQuest)
        {
            msIconName = "puzzle_coin.png";
            // Experience becomes coins at ten to one, rounded down: 125 gives 12, and anything
            // below 10 gives 0.
            miShownAmount = amount / 10;
        }
        else
        {
            msIconName = profile != nullptr && profile->IsXPBonusActive() ? "experience2.png" : "experience.png";
        }
        break;
    case kRewardCollectionItem:
        // The board passes -1 when every item of the collection was found before: no new item to show.
        miSoundA = 118;
        miShownAmount = 0;
        if (miCollectionItem > kCollectionSize)
            engine::log("ChestOpenedPopup: treasure %d of Config/treasures.csv comes with collection item %d, past "
                        "the collection's %d; no item shown",
                        mpTreasure->miId, miCollectionItem, kCollectionSize);
        else if (mpCollection != nullptr && miCollectionItem >= 0 &&
                 static_cast<std::size_t>(miCollectionItem) < mpCollection->GetItems().size())
            msIconName = mpCollection->GetItems()[static_cast<std::size_t>(miCollectionItem)];
        break;
    default:
        engine::log("ChestOpenedPopup: treasure %d of Config/treasures.csv has the unknown reward type %d; no reward "
                    "shown",
                    mpTreasure->miId, mpTreasure->miRewardType);
        miShownAmount = 0;
        break;
    }
}

// Stacks the heading over a line such as "Name 3/5" and leaves both transparent; RevealFinished
// fades them in.
void ChestOpenedPopup::CreateCollectionLabel(float width, float height)
{
    int found = 0;
    std::string name;
    if (mpCollection != nullptr)
    {
        name = popuphelpers::Text(mpCollection->GetName().c_str());
        if (const Profile* profile = Profile::GetInstance())
            for (int i = 0; i < kCollectionSize; ++i)
                found += profile->IsCollectionItemFound(mpCollection->GetId(), i) ? 1 : 0;
    }
    char text[256];
    // Cuts a text longer than 255 bytes rather than running past the buffer.
    std::snprintf(text, sizeof(text), "%s %d/5", name.c_str(), found);
    engine::Label* title = popuphelpers::Label(popuphelpers::Text("h_collection"), 7, 0);
    engine::Label* line = popuphelpers::Label(text, 7, 0);
    title->setColor(engine::Color3B(208, 194, 155));
    line->setColor(engine::Color3B(211, 169, 89));
    title->setAnchorPoint(engine::Vec2(0.5f, 0));
    line->setAnchorPoint(engine::Vec2(0.5f, 0));
    const engine::Size t = title->getContentSize();
    const engine::Size l = line->getContentSize();
    mpCollectionLabel = engine::Node::create();
    mpCollectionLabel->setContentSize(engine::Size(std::max(t.width, l.width), t.height + l.height));
    const float middle = mpCollectionLabel->getContentSize().width / 2;
    line->setPosition(middle, 0);
    title->setPosition(middle, l.height);
    mpCollectionLabel->addChild(line);
    mpCollectionLabel->addChild(title);
    mpCollectionLabel->setCascadeOpacityEnabled(true);
    mpCollectionLabel->setOpacity(0);
    mpCollectionLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // 300 above the middle, but never past the top of a short screen.
    const float top = height - mpCollectionLabel->getContentSize().height / 2 - kLabelMargin;
    // With a label 80 high, a screen of 1136 puts its middle at 868. On a screen of 640 that would
    // be 620, so the limit of 640 - 40 - 10 = 590 applies.
    mpCollectionLabel->setPosition(width / 2, std::min(height / 2 + 300, top));
    addChild(mpCollectionLabel, INT_MAX);
}

void ChestOpenedPopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 0);
}

void ChestOpenedPopup::ShowPopup(float)
{
    // Its own opening: no scale-up and no opened event.
    setVisible(true);
    if (mpScene != nullptr)
        mpScene->OnPopupWillOpen(this);
    // In this state onTouchEnded does nothing, so a tap during the opening neither skips nor
    // closes.
    meState = kShowing;
    SetInteractive(false);
    SoundPlayHook::PlaySound(kShowSound, false, 0, 1);
    if (mpBackAnimation != nullptr)
        mpBackAnimation->PlaySection("01", false);
    // Without the chest's front there is no end of its opening to wait for.
    if (mpFrontAnimation == nullptr || !mpFrontAnimation->PlaySectionWithCallback("01", [this] { Reveal(); }, false))
        Reveal();
    if (mpTreasure->miRewardType == kRewardCollectionItem)
    {
        // Starting at 6 and turning by -12 and back by 12, the item swings evenly between 6 and
        // -6.
        mpIcon->setRotation(6);
        mpIcon->runAction(engine::RepeatForever::create(engine::Sequence::create(
            eased(engine::RotateBy::create(0.8f, -12)), eased(engine::RotateBy::create(0.8f, 12)))));
    }
}

// Shows the reward, lifts it for a second and then hands over to RevealFinished. The node must
// become visible first, as init hid it.
void ChestOpenedPopup::Reveal()
{
    const bool item = mpTreasure->miRewardType == kRewardCollectionItem;
    mpRewardNode->runAction(engine::Sequence::create(
        engine::CallFunc::create([this] { mpRewardNode->setVisible(true); }), sound(item ? 118 : 122),
        eased(engine::MoveBy::create(1.0f, engine::Vec2(0, kRise))), sound(miSoundB),
        engine::CallFunc::create([this] { RevealFinished(); })));
    // Takes the same second as the climb, so the icon reaches full size as it arrives.
    mpIcon->runAction(eased(engine::ScaleTo::create(1.0f, 1.0f)));
}

void ChestOpenedPopup::RevealFinished()
{
    // Touches open up only now, before the counting starts, so that the counting can be skipped.
    SetInteractive(true);
    if (mpTreasure->miRewardType == kRewardCollectionItem)
    {
        if (mpCollectionLabel != nullptr)
            mpCollectionLabel->runAction(eased(engine::FadeIn::create(0.5f)));
        // An item has nothing to count, so the next touch closes the popup.
        meState = kFinished;
        return;
    }
    // Moves by equal amounts down and up, so the icon keeps its place. It changes position alone,
    // which leaves the scale free for the bounce in LandCopy.
    mpIcon->runAction(engine::RepeatForever::create(engine::Sequence::create(
        eased(engine::MoveBy::create(0.6f, engine::Vec2(0, -10))), eased(engine::MoveBy::create(0.6f, engine::Vec2(0, 10))))));
    if (mpCounter != nullptr)
        mpCounter->runAction(eased(engine::FadeIn::create(0.5f)));
    StartRewardSteps();
}

void ChestOpenedPopup::StartRewardSteps()
{
    meState = kCounting;
    // Starts at 1 because the icon covers the first step: a count of 4 makes 3 copies.
    for (int i = 1; i < miStepCount; ++i)
    {
        engine::Sprite* copy = engine::Sprite::createWithSpriteFrame(mpIcon->getSpriteFrame());
        if (copy == nullptr)
            continue;
        copy->setAnchorPoint(mpIcon->getAnchorPoint());
        copy->setScale(mpRewardNode->getScale());
        // The node has risen by kRise, so this puts the copies back where the climb began, inside
        // the chest.
        copy->setPosition(0, -kRise);
        mpRewardNode->addChild(copy, -1);
        mvCopies.push_back(copy);
    }
    // A single step leaves nothing to fly; the counter already shows the full amount.
    if (mvCopies.empty())
    {
        meState = kFinished;
        return;
    }
    ShowNextStep(mvCopies[0]);
}

void ChestOpenedPopup::ShowNextStep(engine::Sprite* copy)
{
    // Tells onTouchEnded that a landing is still to come, which will set the counter itself.
    mpCopyInFlight = copy;
    copy->runAction(engine::Sequence::create(
        engine::Spawn::create(eased(engine::MoveBy::create(0.2f, engine::Vec2(0, kRise))),
                              eased(engine::ScaleTo::create(0.2f, 1.0f))),
        engine::CallFunc::create([this, copy] { LandCopy(copy); })));
}

void ChestOpenedPopup::LandCopy(engine::Sprite* copy)
{
    // Cleared at once, since the copy is about to be removed.
    mpCopyInFlight = nullptr;
    const int copies = static_cast<int>(mvCopies.size());
    // Makes the icon jump to 1.4 and settle back within 0.2 seconds, as if the copy had hit it.
    mpIcon->setScale(1.4f);
    mpIcon->runAction(eased(engine::ScaleTo::create(0.2f, 1.0f)));
    const bool last = miCurrentStep >= copies - 1;
    // The counter began at one step and miCurrentStep counts from 0, hence the 2. For 45 the three
    // landings show 20, 30 and then, as the last one, the full 45.
    const std::int64_t reached = (static_cast<std::int64_t>(miCurrentStep) + 2) * miStepSize;
    const int value = mbSkip || last ? miShownAmount : static_cast<int>(std::min<std::int64_t>(reached, miShownAmount));
    if (mpCounter != nullptr)
        mpCounter->SetValueAnimated(value, 1, 0);
    // Rises with every landing; there are never fewer than two copies.
    const float pitch =
        copies > 1 ? 1.0f + 0.5f * static_cast<float>(miCurrentStep + 1) / static_cast<float>(copies - 1) : 1.5f;
    if (miSoundB != 0)
        SoundPlayHook::PlaySound(miSoundB, false, 0, pitch);
    // Landed copies leave the list too, so that it never points at a freed sprite.
    std::replace(mvCopies.begin(), mvCopies.end(), copy, static_cast<engine::Sprite*>(nullptr));
    copy->removeFromParentAndCleanup(true);
    ++miCurrentStep;
    // After a skip miCurrentStep already equals the number of copies, so the landing in flight
    // ends the chain here.
    if (miCurrentStep >= copies)
    {
        meState = kFinished;
        return;
    }
    // Not null: entries are cleared as they land, and this one's turn has not come yet.
    engine::Sprite* next = mvCopies[static_cast<std::size_t>(miCurrentStep)];
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create([this, next] {
                                           // A skip during the wait leaves the rest in the chest.
                                           if (!mbSkip)
                                               ShowNextStep(next);
                                       })));
}

void ChestOpenedPopup::onTouchEnded(engine::Touch*, engine::Event*)
{
    // The first touch while counting jumps to the end; a further one closes the popup.
    if (meState == kCounting)
    {
        // Makes a copy still in flight count as the last one when it lands.
        miCurrentStep = static_cast<int>(mvCopies.size());
        mbSkip = true;
        meState = kFinished;
        // Between two copies none is in flight to land on the full amount.
        if (mpCopyInFlight == nullptr && mpCounter != nullptr)
            mpCounter->SetValueAnimated(miShownAmount, 1, 0);
        return;
    }
    if (meState == kFinished && mpScene != nullptr)
    {
        SoundPlayHook::PlaySound(kCloseSound, false, 0, 1);
        mpScene->ClosePopupOfType(kType);
    }
}
