/*
 * Turns the table values of one piece kind into the answers the game asks for: research-dependent
 * numbers, image names, sprites, sounds and evolution lines. Questions about research, unlocking
 * or villages go to the current profile at each call, and other kinds are looked up through
 * Config, so results can change between calls. Connection rules are passed on to the
 * PuzzleConnectionRules object each kind owns. The id text, discovery count and current spawn
 * weight are derived, so they stay right only when changed through SetID, SetDiscoveryChance and
 * UpdateSpawnWeight.
 */
#include "Config/PuzzleDefinition.h"

#include "Config/Config.h"
#include "Config/ConfigTableReader.h"
#include "Config/ObjectDescription.h"
#include "Config/PlayerProfile.h"
#include "Config/PuzzleConnectionRules.h"
#include "Foundation/AudioManager.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace {

// The part of an image file name before its first ".".
std::string baseName(const std::string& imageName)
{
    return imageName.substr(0, imageName.find('.'));
}

// Child tag of the layers that took the tint, by which they can be found again under the layered
// sprite.
constexpr int kTintedLayerTag = 717;

} // namespace

PuzzleDefinition::PuzzleDefinition() : mpConnectionRules(std::make_unique<PuzzleConnectionRules>())
{
}

// Defined here because the header only forward-declares PuzzleConnectionRules, and unique_ptr
// needs the complete type to delete it.
PuzzleDefinition::~PuzzleDefinition() = default;

bool PuzzleDefinition::IsChanger() const
{
    switch (miID)
    {
    case 34: case 35: case 36: case 80: case 246: case 247: case 249:
    case 250: case 251: case 252: case 253: case 264: case 265:
        return true;
    default:
        return false;
    }
}

bool PuzzleDefinition::IsSpecialTierOrPuzzle38() const
{
    // Kind 38 qualifies whatever its tier; the others need both a board value of -1 and one of the
    // three tiers.
    return (miBoardValue == -1 && (miTier == 6 || miTier == 7 || miTier == 10)) || miID == 38;
}

bool PuzzleDefinition::IsResearchPending() const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    return IsResearchable() && profile != nullptr && profile->GetPuzzleResearchedFor(this) == 0;
}

bool PuzzleDefinition::IsVillageAvailable() const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    return profile != nullptr && profile->GetVillageStatus(miVillageId) > 0;
}

// Equal ids alone are not enough: 251 and 253 match, 85 and 102 match, but 12 and 12 do not.
bool PuzzleDefinition::IsSameFamily(const PuzzleDefinition* other) const
{
    if (other == nullptr)
        return false;
    return (IsPuzzleIdIn251To253() && other->IsPuzzleIdIn251To253()) || (IsMap() && other->IsMap())
           || (miID == 264 && other->miID == 264);
}

// Kinds that count as one in a chain get one key: 251, 252 and 253 all give -1000. Ordinary kinds
// keep their id, so 38 gives 38.
int PuzzleDefinition::GetChainKey() const
{
    if (IsPuzzleIdIn251To253())
        return -1000;
    if (miID == 247)
        return 1000;
    if (miID == 264)
        return -1001;
    return miID;
}

std::vector<std::int32_t> PuzzleDefinition::GetFlagList() const
{
    std::vector<std::int32_t> flags;
    // Walks the nine bits from 1 to 256; a mask of 5 gives 1 and 4. Higher bits are not listed.
    for (std::int32_t bit = 1; bit <= 256; bit <<= 1)
        if (miPropertyMask & bit)
            flags.push_back(bit);
    return flags;
}

bool PuzzleDefinition::UsesPreResearchValues() const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    // Research states 0 and 1 both use the early values; only 2 switches over. Without a profile
    // the regular values apply.
    return IsResearchable() && profile != nullptr && profile->GetPuzzleResearchedFor(this) != 2;
}

int PuzzleDefinition::GetResearchDependentValue1() const
{
    return UsesPreResearchValues() ? miNextPieceCountPreResearch : miNextPieceCount;
}

int PuzzleDefinition::GetResearchDependentValue2() const
{
    // The modifier counts only for the regular length: 4 with a modifier of -1 gives 3, while the
    // early length ignores it.
    return UsesPreResearchValues() ? miMinChainLengthPreResearch : miMinChainLength + miMinChainModifier;
}

int PuzzleDefinition::GetResearchDependentValue3() const
{
    return UsesPreResearchValues() ? miPiecesPerResourcePreResearch : miPiecesPerResource;
}

int PuzzleDefinition::WithExperienceBonus(int amount) const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    if (profile == nullptr)
        return amount;
    const float bonus = profile->GetExperienceBonus(true);
    // Only the bonus is rounded up, then added: 10 with a bonus of 0.25 gives 10 + 3 = 13.
    return CheckedInt(amount + std::ceil(static_cast<float>(amount) * bonus));
}

int PuzzleDefinition::GetChestNumber() const
{
    // A map reports the number of its chest, not its own field; -1 when the chest cannot be looked
    // up.
    if (!IsMap())
        return miChestNumber;
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* chest = config != nullptr ? config->GetPuzzleDefinition(GetAssociatedChestID()) : nullptr;
    return chest != nullptr ? chest->miChestNumber : -1;
}

int PuzzleDefinition::GetAssociatedChestID() const
{
    ENGINE_ASSERT(IsMap());
    // Maps 85 to 102 and chests 103 to 120 run in the same order, so 85 pairs with 103.
    // GetAssociatedMapID subtracts the same distance, and both must change together.
    return miID + 18;
}

int PuzzleDefinition::GetAssociatedMapID() const
{
    ENGINE_ASSERT(IsChest());
    return miID - 18;
}

std::string PuzzleDefinition::GetOpenedChestPngName() const
{
    ENGINE_ASSERT(IsChest());
    // The number is padded to two digits: chest 3 gives chest_03_open.png.
    return engine::formatToString("chest_%02d_open.png", GetChestNumber());
}

std::string PuzzleDefinition::GetImageName() const
{
    if (!mbAlternativeImage)
        return msImageFileName;
    // The ending is replaced, not kept: a.png becomes a_2.png.
    return baseName(msImageFileName) + "_2.png";
}

std::string PuzzleDefinition::GetSmallImageName() const
{
    // Unlike the small branch of CreateSprite, this keeps the file's own ending and ignores the
    // alternative image: a.png becomes a_small.png.
    const std::size_t dot = msImageFileName.find('.');
    if (dot == std::string::npos)
        return msImageFileName + "_small";
    return msImageFileName.substr(0, dot) + "_small" + msImageFileName.substr(dot);
}

// The first matching choice wins: bushes for a hidden locked kind, then the small picture, then
// the layered or plain one. Only the last two can carry the research mark. Without a profile the
// kind counts as locked.
engine::Sprite* PuzzleDefinition::CreateSprite(bool researchMark, bool hideWhenLocked, bool small, bool layered) const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    const bool unlocked = profile != nullptr && profile->IsPuzzleUnlocked(miID);
    if (hideWhenLocked && !unlocked && mbHiddenUntilUnlocked)
        return engine::Sprite::createWithSpriteFrameName("bushes.png");
    if (small)
        return engine::Sprite::createWithSpriteFrameName(baseName(GetImageName()) + "_small.png");

    const Config* config = Config::GetInstance();
    // The description is checked here because CreateLayeredSprite asserts that it exists; without
    // one the plain picture is used.
    const bool described = mbHasObjectDescription && config != nullptr && config->GetPuzzleXmlDescription(miID) != nullptr;
    engine::Sprite* sprite = layered && described ? CreateLayeredSprite(mTintColor)
                                                  : engine::Sprite::createWithSpriteFrameName(GetImageName());
    if (sprite == nullptr || !researchMark || !unlocked || !IsResearchPending())
        return sprite;

    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("gui_almanac_questionmark.png");
    if (mark == nullptr)
        return sprite;
    mark->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The mark keeps its own size whatever the piece's scale.
    mark->setScale(1.0f / sprite->getScale());
    // Children are placed in the sprite's own unscaled space, so half the content size is its
    // middle at any scale.
    const engine::Size size = sprite->getContentSize();
    mark->setPosition(size.width / 2, size.height / 2);
    sprite->addChild(mark);
    return sprite;
}

engine::Sprite* PuzzleDefinition::CreateLayeredSprite(const engine::Color3B& tint) const
{
    const Config* config = Config::GetInstance();
    const ObjectDescription* description = config != nullptr ? config->GetPuzzleXmlDescription(miID) : nullptr;
    ENGINE_ASSERT(description != nullptr);
    engine::Sprite* sprite = engine::Sprite::create();
    if (sprite == nullptr)
        return nullptr;
    // The parent has no picture to take a size from, and CreateSprite centres the research mark by
    // this size.
    sprite->setContentSize(description->mSize);
    for (const ObjectDescriptionItem& item : description->mvItems)
    {
        engine::Sprite* layer = engine::Sprite::createWithSpriteFrameName(item.msImage);
        if (layer == nullptr)
            continue;
        layer->setScale(item.mfScaleX, item.mfScaleY);
        layer->setAnchorPoint(item.mAnchor);
        layer->setPosition(item.mPosition);
        layer->setRotation(item.mfRotation);
        layer->setOpacity(item.mColor.a);
        std::int32_t tag = 0;
        // The colour works as a key: pure green is replaced by the tint and pure blue is applied
        // as it is. With any other colour only the alpha is used.
        const engine::Color4B& key = item.mColor;
        if (key.r == 0 && key.g == 255 && key.b == 0)
        {
            layer->setColor(tint);
            tag = kTintedLayerTag;
        }
        else if (key.r == 0 && key.g == 0 && key.b == 255)
        {
            layer->setColor(engine::Color3B(0, 0, 255));
        }
        // The same shift for each layer keeps their order: depths -3 and 2 become 7 and 12.
        sprite->addChild(layer, item.miDepth + 10, tag);
    }
    return sprite;
}

void PuzzleDefinition::PlayCollectSounds() const
{
    AudioManager* audio = AudioManager::GetInstance();
    if (audio == nullptr)
        return;
    audio->PlaySound(miMainCollectSound, false, 0.0f, 1.0f);
    for (const std::int32_t sound : mvExtraCollectSounds)
        audio->PlaySound(sound, false, 0.0f, 1.0f);
}

// Climbs from this kind until the tier reaches the target's, then compares. If this kind starts at
// or above that tier, the answer is true only for the kind itself.
bool PuzzleDefinition::IsInLineOf(int puzzleId) const
{
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* target = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    if (target == nullptr)
        return false;
    // Lines are short; remembering the kinds walked keeps a loop of next groups from hanging.
    std::vector<const PuzzleDefinition*> walked;
    const PuzzleDefinition* current = this;
    while (current->miTier < target->miTier)
    {
        walked.push_back(current);
        // Config cannot be null here, since the target was found through it.
        current = config->GetActivePuzzleOfGroup(current->miNextGroupId);
        if (current == nullptr || std::find(walked.begin(), walked.end(), current) != walked.end())
            return false;
    }
    return current == target;
}

bool PuzzleDefinition::IsInLineOfPuzzle28() const
{
    // These two kinds are ruled out before the walk, whatever their place in a line;
    // IsInLineOfPuzzle23 does the same.
    if (miID == 33 || miID == 121)
        return false;
    Config* config = Config::GetInstance();
    const PuzzleDefinition* root = config != nullptr ? config->GetEvolutionLineStart(28) : nullptr;
    // The walk goes upwards from the start of the line, so this kind is the target, not the
    // origin.
    return root != nullptr && root->IsInLineOf(miID);
}

bool PuzzleDefinition::IsInLineOfPuzzle23() const
{
    if (miID == 33 || miID == 121)
        return false;
    Config* config = Config::GetInstance();
    const PuzzleDefinition* root = config != nullptr ? config->GetEvolutionLineStart(23) : nullptr;
    return root != nullptr && root->IsInLineOf(miID);
}

// Pads the text to three digits: 7 gives 007, 42 gives 042 and 120 stays 120.
void PuzzleDefinition::SetID(int id)
{
    miID = id;
    if (id < 10)
        msIdText = engine::formatToString("00%i", id);
    else if (id < 100)
        msIdText = engine::formatToString("0%i", id);
    else
        msIdText = engine::formatToString("%i", id);
}

void PuzzleDefinition::AddConnectablePuzzle(int puzzleId)
{
    mpConnectionRules->AddConnectableId(puzzleId);
}

void PuzzleDefinition::AddConnectableGroup(int groupId)
{
    mpConnectionRules->AddConnectableGroup(groupId);
}

// Merges into the existing set; to replace the rules, call ClearConnectionRules first.
void PuzzleDefinition::CopyConnectablePuzzles(const std::set<std::int32_t>& puzzleIds)
{
    mpConnectionRules->AddConnectableIds(puzzleIds);
}

void PuzzleDefinition::CopyConnectableGroups(const std::set<std::int32_t>& groupIds)
{
    mpConnectionRules->AddConnectableGroups(groupIds);
}

void PuzzleDefinition::ClearConnectionRules()
{
    mpConnectionRules->ClearConnectable();
}

// The count is one over the chance, rounded up: 0.3 gives 3.33, so 4.
void PuzzleDefinition::SetDiscoveryChance(float chance)
{
    mfDiscoveryChance = chance;
    // A chance of nothing is never discovered, rather than after an impossible count.
    miDiscoveryCount = chance > 0.0f ? CheckedInt(std::ceil(1.0 / static_cast<double>(chance))) : 0;
}

void PuzzleDefinition::AddPrice(int key, int amount)
{
    // The first price for a key stays; a repeated one only shows the warning.
    if (mmPrices.count(key) > 0)
    {
        engine::showMessageBox("Podwojnie podana cena", "Warning");
        return;
    }
    mmPrices[key] = amount;
}

void PuzzleDefinition::AddDiscoverySource(int puzzleId)
{
    // Keeps the order of first addition and skips repeats, which a set would not do.
    if (std::find(mvDiscoverySources.begin(), mvDiscoverySources.end(), puzzleId) == mvDiscoverySources.end())
        mvDiscoverySources.push_back(puzzleId);
}

void PuzzleDefinition::AddExtraSound(int soundId)
{
    if (std::find(mvExtraCollectSounds.begin(), mvExtraCollectSounds.end(), soundId) == mvExtraCollectSounds.end())
        mvExtraCollectSounds.push_back(soundId);
}

void PuzzleDefinition::AddProperty(std::int32_t bit)
{
    // The new mask is tried out before it is stored, so a rejected bit leaves the property mask as
    // it was: 1 with 4 added gives 5, which is refused. Expects one bit per call, because the
    // tests compare the argument as a whole.
    const std::int32_t mask = miPropertyMask | bit;
    if ((bit == 1 || bit == 4) && (mask & 1) && (mask & 4))
    {
        const std::string message =
            engine::formatToString("Puzzle with ID: %i has both RatAttractor and RatRepeller properties set!", miID);
        engine::showMessageBox(message.c_str(), "Not Good");
        return;
    }
    if ((bit == 2 || bit == 8) && (mask & 2) && (mask & 8))
    {
        const std::string message =
            engine::formatToString("Puzzle with ID: %i has both WolfAttractor and WolfRepeller properties set!", miID);
        engine::showMessageBox(message.c_str(), "Not Good");
        return;
    }
    miPropertyMask = mask;
}

// The result is stored, so this has to run again after the season or the seasonal weights change.
void PuzzleDefinition::UpdateSpawnWeight()
{
    const ConfigHooks& hooks = Config::GetHooks();
    const int season = hooks.runningSeason ? hooks.runningSeason() : 1;
    // Seasons count from 1 and the array from 0, so season 3 reads index 2. A number outside 1 to
    // 4 falls back to the first season.
    const float weight = season >= 1 && season <= 4 ? mafSeasonSpawnWeights[season - 1] : mafSeasonSpawnWeights[0];
    mfCurrentSpawnWeight = weight > 0.0f ? weight : 0.0f;
}

const std::set<int>& PuzzleDefinition::GetChestIDs()
{
    // Built on the first call and shared by reference afterwards.
    static const std::set<int> chests = [] {
        std::set<int> ids;
        for (int id = 103; id <= 120; ++id)
            ids.insert(id);
        return ids;
    }();
    return chests;
}

// Gives the same values as GetLoopingSoundId, but for a bare id; keep the two in step.
int PuzzleDefinition::GetObstacleLinkedId(int puzzleId)
{
    if (puzzleId == 246)
        return 93;
    if (puzzleId >= 254 && puzzleId <= 262)
        return 108;
    if (puzzleId == 263)
        return 106;
    return 0;
}

bool PuzzleDefinition::ContainsPuzzleOfGroup(int groupId, const std::map<int, std::unique_ptr<PuzzleDefinition>>& puzzles)
{
    // The map is keyed by a number other than the group, so the entries are searched one by one;
    // null ones are passed over.
    for (const auto& entry : puzzles)
        if (entry.second != nullptr && entry.second->miGroupId == groupId)
            return true;
    return false;
}
