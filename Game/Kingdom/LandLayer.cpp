/*
 * Builds the map of one land from its JSON file and keeps its nodes in step with the land's save.
 * Creation loads the save, then the picture sheets, then the nodes, brings the spot states up to
 * date and only then draws them. Nodes are kept in maps under the same spot key as the saved
 * states, so one number joins data and picture. A state change goes to the save, and refreshSpots
 * then works out the visibility of the whole map from it. Timers and game events come back through
 * callbacks, which rely on the layer being alive.
 */
#include "Kingdom/LandLayer.h"
#include "Kingdom/PathCaravan.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/JsonText.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/Text.h"
#include "Foundation/TimeManager.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandJson.h"
#include "Kingdom/LandRoad.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandSpotLabel.h"
#include "Kingdom/LandVillage.h"
#include "Online/SystemNotificationsManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialArrow.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVButton.h"
#include "UI/KingdomLabel.h"
#include "UI/NotificationBar.h"
#include "UI/ParticleTemplateCache.h"
#include "Village/MapPath.h"

#include "actions/CallFunc.h"
#include "actions/EaseIn.h"
#include "actions/EaseOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/MoveTo.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "data/Variant.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"
#include "textures/TextureCache.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <limits>
#include <map>

namespace {

constexpr int kCastleSpotType = 1;
// The castle's marker is a child of the castle graphic and is found again only by this tag, in
// isCastleMarkerVisible and showMapMarks.
constexpr int kCastleMarkerTag = 160;
constexpr int kVillageLabelsZ = 2; // the labels layer's own z, raised over deeper villages
const engine::Color3B kMessageColor(243, 231, 217);

// The maps that draw from each land's sheet: a map made before the last one goes shares it.
std::map<std::string, int>& landSheetUsers()
{
    // Keyed by the sheet's full path, the same string that init stores in msLandAtlasPath and the
    // destructor hands back.
    static std::map<std::string, int> users;
    return users;
}

// As the frame cache finds it: named in the sheet, else beside it.
std::string pictureOfSheet(const std::string& sheet)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const engine::VariantMap contents = files->getVariantMapFromFile(sheet);
    const auto metadata = contents.find("metadata");
    if (metadata != contents.end() && metadata->second.getType() == engine::Variant::Type::MAP)
    {
        const auto picture = metadata->second.asVariantMap().find("textureFileName");
        if (picture != metadata->second.asVariantMap().end() && !picture->second.asString().empty())
            return files->fullPathForFilename(picture->second.asString());
    }
    // Swaps the extension: "Atlases/a.plist" becomes "Atlases/a.png".
    return sheet.substr(0, sheet.rfind('.')) + ".png";
}

// Only the map draws its land: the sheet and its picture leave with the last map that used it.
void releaseLandSheet(const std::string& sheet)
{
    auto found = landSheetUsers().find(sheet);
    // The count drops inside the condition. From 2 it falls to 1 and the sheet stays for the other
    // map; from 1 it falls to 0 and the sheet goes. An unknown sheet changes nothing.
    if (found == landSheetUsers().end() || --found->second > 0)
        return;
    landSheetUsers().erase(found);
    // The frames and the texture are held by two separate caches, so both have to be cleared.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    if (engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache())
        textures->removeTextureForKey(pictureOfSheet(sheet));
}

bool isInProgress(int state)
{
    // The states from choosing a destination to playing it. While one spot is in such a state,
    // refreshSpots puts a padlock on every open spot.
    return state == static_cast<int>(LandSpotState::TravelTarget) ||
           state == static_cast<int>(LandSpotState::CaravanArrived) || state == static_cast<int>(LandSpotState::Current);
}

bool isFinished(int state)
{
    // Both finished states count alike for opening neighbours and for village bonus timers;
    // shouldShowContentGating, by contrast, looks for Finished alone.
    return state == static_cast<int>(LandSpotState::Finished) ||
           state == static_cast<int>(LandSpotState::FinishedCaravanLeft);
}

Config* config()
{
    return Config::GetInstance();
}

LandSpotDefinition* spotDefinition(int spotKey)
{
    // Null both without a config and for an unknown key, so callers need one check for the two
    // cases.
    return config() != nullptr ? config()->GetLandSpotDefinition(spotKey) : nullptr;
}

VillageDefinition* villageDefinition(int villageId)
{
    return config() != nullptr ? config()->GetVillageDefinition(villageId) : nullptr;
}

engine::Label* messageLabel(const char* key)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    // Null when there is no localisation manager; createMessageRow then leaves the text out of the
    // row.
    engine::Label* label =
        strings != nullptr ? strings->CreateLabel(LocalisationManager::Localised(key), 7, engine::TextHAlignment::LEFT, 0) : nullptr;
    if (label != nullptr)
        label->setColor(kMessageColor);
    return label;
}

// Flags of one spot state; see refreshSpots.
struct SpotLook
{
    // All flags start off, so a state that sets none of them hides everything belonging to its
    // spot.
    bool spot = false;
    // One flag for three nodes, the village, its name plate and its barrier, which fade in and out
    // together.
    bool villageLabelBarrier = false;
    bool roads = false;
    // Takes precedence over roads: only the stretch the caravan has already covered is drawn.
    bool roadsByCaravan = false;
    // The base mark under an open spot; marker2 is the extra one shown when a journey could start
    // because no spot is in progress.
    bool marker = false;
    bool marker2 = false;
    bool padlock = false;
    bool banner = false;
    int villageImage = 0; // 0 unchanged, 1 active, 2 plain
    bool questionMark = false;
};

} // namespace

// ---- Creation and tags ----

LandLayer* LandLayer::create(KingdomScene* scene, LandDefinition* landDefinition)
{
    auto* layer = new LandLayer();
    if (!layer->init(scene, landDefinition))
    {
        // The destructor also cleans up a half-built layer, so a land file that fails to load
        // still gives back its sheet count.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Packs three numbers into one timer tag: land in bits 48 to 63, spot in bits 32 to 47, kind in
// the low 32. Land 1, spot 3, kind 4 gives 0x0001000300000004. The casts to 16 bits stop a
// negative id from spilling into its neighbours, but ids above 65535 would wrap.
std::uint64_t LandLayer::VillageBonusTag(int landId, int spotKey, int kind)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(landId)) << 48) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(spotKey)) << 32) | static_cast<std::uint32_t>(kind);
}

// The land sits where the village tag has its spot: land 1, kind 9 gives 0x0000000100000009. The
// kinds used here differ as well, 9 and 11 for the castle against 4 and 7 for villages, so keep
// them apart when adding one.
std::uint64_t LandLayer::CastleBonusTag(int landId, int kind)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(landId)) << 32) | static_cast<std::uint32_t>(kind);
}

LandLayer::~LandLayer()
{
    // The path stays empty until init reaches the sheets, so a layer that failed earlier does not
    // lower a count it never raised.
    if (!msLandAtlasPath.empty())
        releaseLandSheet(msLandAtlasPath);
    // The layer holds the one reference made by new. The map by type points at the same records,
    // so it is only cleared and nothing is released twice.
    for (auto& entry : mDecorSpots)
        entry.second->release();
    mDecorSpots.clear();
    mDecorSpotsByType.clear();
    for (auto& entry : mPaths)
        delete entry.second;
    mPaths.clear();
    // The time manager's callback captures this layer, so it must be gone before the layer is.
    if (TimeManager* time = TimeManager::GetInstance())
        time->removeCallback(this);
    // Pairs with the retain in createMessageRow: the rows need not have a parent, so the layer
    // keeps them alive itself.
    for (engine::Node* row : {mpBuildMarkerMessage, mpUpgradeMarkerMessage, mpConfirmDecorMessage})
    {
        if (row != nullptr)
            row->release();
    }
}

// The order of the steps carries meaning: the save comes before the states are read, the land file
// before anything that looks up spots or barriers, and the state refresh before the first drawing.
// A false return makes create delete the layer.
bool LandLayer::init(KingdomScene* scene, LandDefinition* landDefinition)
{
    if (!Layer::init())
        return false;
    ENGINE_ASSERT(landDefinition);
    mpScene = scene;
    mpLandDefinition = landDefinition;
    mpLandSave = landDefinition->GetLandSave();
    LoadLand();

    Profile* profile = Profile::GetInstance();
    // A fresh save of land 1 starts with spot 1 as the current one; without this there would be no
    // finished spot to open others from.
    if (mpLandSave != nullptr && landDefinition->miId == 1 &&
        mpLandSave->getSpotState(1) == LandSpotState::None)
    {
        mpLandSave->SetSpotState(1, static_cast<int>(LandSpotState::Current));
        const LandSpotDefinition* first = spotDefinition(1);
        // Only a village that has no name yet receives the configured one, so a name chosen by the
        // player is kept.
        if (profile != nullptr && first != nullptr && profile->GetVillageName(first->miVillageId).empty() &&
            !first->msName.empty())
            profile->SetVillageName(first->miVillageId, LocalisationManager::Localised(first->msName));
    }
    if (profile != nullptr && profile->GetVillageStatus(2) != 0 && mpLandSave != nullptr)
        mpLandSave->mbCastleButtonEnabled = true;

    mpTouchListener = engine::EventListenerTouchOneByOne::create();
    mpTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    mpTouchListener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    mpTouchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    mpTouchListener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
        onTouchCancelled(touch, event);
    };
    getEventDispatcher()->addListenerForNode(mpTouchListener, this);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    msLandAtlasPath = files->fullPathForFilename("Atlases/" + landDefinition->msName + ".plist");
    msCastleAtlasPath = files->fullPathForFilename("Atlases/Animations_Castle.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(msLandAtlasPath);
    // Counted right after loading and before the land file is read, so the destructor's decrement
    // is matched even when loadFromJson fails.
    if (!msLandAtlasPath.empty())
        ++landSheetUsers()[msLandAtlasPath];
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(msCastleAtlasPath);

    // Fills the maps that the calls below search; openNeighbours, for one, asks mBarriers which
    // spots are blocked.
    if (!loadFromJson(landDefinition->msName))
        return false;
    initNotifications();
    initKingdomLabel();
    refreshSpotStatesOnLoad();
    restorePlacedDecorations();
    initCaravans();
    restoreVillageBonusTimers();
    // Not animated, because the map is being shown for the first time: opacities are set at once.
    refreshSpots(false);
    if (TimeManager* time = TimeManager::GetInstance())
        time->addCallback(
            this, [this](const TimeManager::TimeEvent& event, bool finishedNow) { return onTimeEvent(event.tag, finishedNow); },
            false);
    RegisterEvents();
    // Keeps what the steps above changed in the save, such as newly opened neighbours and unlocked
    // castle entities.
    SaveLand();
    return true;
}

// ---- The land file ----

// Checks of shipped content: a violation stops the program and names the member.
#define LAND_REQUIRE_ARRAY(root, key) ENGINE_ASSERT(root[key].IsArray())
#define LAND_REQUIRE_INT(value) ENGINE_ASSERT((value).IsInt() && "flags_ & kIntFlag")

// Returns false for a file that is missing, unparsable or no object, each with its own log line.
// Content errors inside a readable file go to assertions instead. Sections are read in dependency
// order: name plates need the villages, and their position overrides need the name plates.
bool LandLayer::loadFromJson(const std::string& landName)
{
    const std::string text = ReadFileToString("Land/" + landName + ".json");
    rapidjson::Document doc;
    ParseJsonText(doc, text);
    // Checked before the parse error, so a missing file is reported as such and not as a syntax
    // error at byte 0.
    if (text.empty())
    {
        engine::log("LandLayer::loadFromJson: Land/%s.json is missing or empty", landName.c_str());
        return false;
    }
    if (doc.HasParseError())
    {
        engine::log("LandLayer::loadFromJson: Land/%s.json does not parse (%s at byte %zu)", landName.c_str(),
                    rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return false;
    }
    if (!doc.IsObject())
    {
        engine::log("LandLayer::loadFromJson: Land/%s.json holds no object", landName.c_str());
        return false;
    }
    // A missing member reads as a JSON null through this view, so a section that is left out fails
    // its array check instead of being an invalid lookup.
    const LandJsonView root{doc};

    const float width = root["width"].IsNumber() ? root["width"].GetFloat() : 0.0f;
    const float height = root["height"].IsNumber() ? root["height"].GetFloat() : 0.0f;
    const engine::Size mapSize(width, height);
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    mpMapRoot = engine::Node::create();
    mpMapRoot->setContentSize(mapSize);
    // Anchored at the middle of its left edge and placed at the middle of the visible left edge,
    // so the map is centred vertically whatever its height.
    mpMapRoot->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    mpMapRoot->setPosition(origin + engine::Vec2(0.0f, visible.height * 0.5f));
    addChild(mpMapRoot);

    // Each sub layer covers the whole map from the same origin, so a marker can use its spot's map
    // position without conversion.
    auto subLayer = [this, &mapSize](int z) {
        engine::Node* layer = engine::Node::create();
        layer->setPosition(engine::Vec2(0.0f, 0.0f));
        layer->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        layer->setContentSize(mapSize);
        mpMapRoot->addChild(layer, z);
        return layer;
    };
    // The z values fix what covers what: markers over names, padlocks over markers, banners over
    // village overlays, and the menu on top. The labels layer may be raised further down.
    mpLabelsLayer = subLayer(2);
    mpSpotMarkersLayer = subLayer(4);
    mpSpotMarkers2Layer = subLayer(5);
    mpPadlocksLayer = subLayer(6);
    mpVillageOverlayLayer = subLayer(7);
    mpBannersLayer = subLayer(8);
    mpBonusDropsLayer = subLayer(9);
    mpDecorMarkersLayer = subLayer(10);
    mpMapMenu = engine::Menu::create();
    mpMapMenu->setPosition(engine::Vec2(0.0f, 0.0f));
    mpMapRoot->addChild(mpMapMenu, 11);

    LAND_REQUIRE_ARRAY(root, "spots");
    for (const rapidjson::Value& element : root["spots"].GetArray())
    {
        LandSpot* spot = LandSpot::create(element);
        mpMapRoot->addChild(spot);
        // Spots, villages, barriers, roads and name plates start invisible. refreshSpots raises
        // those the save calls for, and a spot with no saved state is not touched there and stays
        // hidden.
        spot->setOpacity(0);
        mSpots.emplace(spot->miId, spot);
    }

    LAND_REQUIRE_ARRAY(root, "spotsCaravans");
    for (const rapidjson::Value& element : root["spotsCaravans"].GetArray())
    {
        const LandJsonView spotCaravan{element};
        const LandJsonView transformation{spotCaravan["transformation"]};
        ENGINE_ASSERT(spotCaravan["spotId"].IsInt() && transformation["x"].IsNumber() &&
                      transformation["y"].IsNumber());
        mCaravanSpotPositions.emplace(spotCaravan["spotId"].GetInt(),
                                      engine::Vec2(transformation["x"].GetFloat(), transformation["y"].GetFloat()));
    }

    LAND_REQUIRE_ARRAY(root, "villages");
    for (const rapidjson::Value& element : root["villages"].GetArray())
    {
        LandVillage* village = LandVillage::create(element, mpVillageOverlayLayer);
        mpMapRoot->addChild(village);
        village->setOpacity(0);
        mVillages.emplace(village->miId, village);
    }

    LAND_REQUIRE_ARRAY(root, "barriers");
    for (const rapidjson::Value& element : root["barriers"].GetArray())
    {
        LandBarrier* barrier = LandBarrier::create(element);
        mpMapRoot->addChild(barrier);
        barrier->setOpacity(0);
        mBarriers.emplace(barrier->miId, barrier);
    }

    LAND_REQUIRE_ARRAY(root, "items");
    for (const rapidjson::Value& element : root["items"].GetArray())
    {
        const rapidjson::Value& imageName = LandJsonMember(element, "imageName");
        if (!imageName.IsString())
            ENGINE_ASSERT(false);
        const std::string name = imageName.GetString();
        engine::Node* item = nullptr;
        if (name.find(".sam") != std::string::npos)
        {
            SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::Create(
                engine::FileUtils::getInstance()->fullPathForFilename("Animations/" + name));
            if (animation != nullptr)
                animation->PlaySection("01", true);
            item = animation;
        }
        else
            item = engine::Sprite::createWithSpriteFrameName(name);
        // A picture or animation that cannot be created is left out, and the rest of the map still
        // loads.
        if (item == nullptr)
            continue;
        ApplyLandTransformation(item, element);
        mpMapRoot->addChild(item);
    }

    LAND_REQUIRE_ARRAY(root, "particles");
    for (const rapidjson::Value& element : root["particles"].GetArray())
    {
        const rapidjson::Value& imageName = LandJsonMember(element, "imageName");
        if (!imageName.IsString())
            ENGINE_ASSERT(false);
        MRWParticle* particle =
            CreateCachedParticle(GetParticleTemplateCache(), std::string("Particles/") + imageName.GetString());
        if (particle == nullptr)
            continue;
        ApplyLandParticleTransformation(particle, element);
        mpMapRoot->addChild(particle);
        // A particle may name a decoration spot, a path, both or neither; it is filed under each
        // one given, and one filed under neither is not hidden by these lookups.
        const rapidjson::Value& decorSpotId = LandJsonMember(element, "removedByDecorSpotId");
        if (decorSpotId.IsInt())
            mParticlesByDecorSpot.emplace(decorSpotId.GetInt(), particle);
        const rapidjson::Value& pathId = LandJsonMember(element, "removedByPathId");
        if (pathId.IsInt())
            mParticlesByPath.emplace(pathId.GetInt(), particle);
    }

    LAND_REQUIRE_ARRAY(root, "roads");
    for (const rapidjson::Value& element : root["roads"].GetArray())
    {
        LandRoad* road = LandRoad::create(element);
        road->setOpacity(0);
        mpMapRoot->addChild(road);
        mRoads.emplace(road->miId, road);
    }

    LAND_REQUIRE_ARRAY(root, "paths");
    for (const rapidjson::Value& element : root["paths"].GetArray())
    {
        const LandJsonView pathJson{element};
        LAND_REQUIRE_INT(pathJson["obstacleId"]);
        const int id = pathJson["obstacleId"].GetInt();
        // Paths have a wagon unless the file says otherwise; a missing member and an explicit null
        // both mean true.
        bool wagon = true;
        if (!pathJson["wagon"].IsNull())
        {
            ENGINE_ASSERT(pathJson["wagon"].IsBool());
            wagon = pathJson["wagon"].GetBool();
        }
        // Tested before the allocation, so a repeated id keeps the first path and creates no
        // second object that nobody would delete.
        if (mPaths.count(id) != 0)
            continue;
        auto* path = new MapPath(id, false);
        if (pathJson["path"].IsArray())
            path->loadFromJson(pathJson["path"]);
        // Owned by the map as a raw pointer; the destructor deletes each entry.
        mPaths.emplace(id, path);
        mPathHasWagon.emplace(id, wagon);
    }

    LAND_REQUIRE_ARRAY(root, "decors");
    for (const rapidjson::Value& element : root["decors"].GetArray())
    {
        const LandJsonView decor{element};
        const LandJsonView transformation{decor["transformation"]};
        LAND_REQUIRE_INT(decor["decorSpotId"]);
        LAND_REQUIRE_INT(decor["decorSpotType"]);
        LAND_REQUIRE_INT(transformation["depth"]);
        const float x = transformation["x"].IsNumber() ? transformation["x"].GetFloat() : 0.0f;
        const float y = transformation["y"].IsNumber() ? transformation["y"].GetFloat() : 0.0f;
        auto* spot = new LandDecorSpot(decor["decorSpotId"].GetInt(), decor["decorSpotType"].GetInt(),
                                       transformation["depth"].GetInt(), engine::Vec2(x, y));
        // emplace refuses a repeated id, and the new record is then released here because no map
        // holds it.
        if (!mDecorSpots.emplace(spot->miId, spot).second)
        {
            engine::log("LandLayer::loadFromJson: decoration spot %d repeats; the first stays", spot->miId);
            spot->release();
            continue;
        }
        mDecorSpotsByType.emplace(spot->miType, spot);
    }

    // Every village gets a name plate under its bottom centre.
    const Profile* profile = Profile::GetInstance();
    for (const auto& entry : mVillages)
    {
        LandVillage* village = entry.second;
        const LandSpotDefinition* definition = spotDefinition(entry.first);
        if (definition == nullptr)
        {
            engine::log("LandLayer::loadFromJson: village %d has no spot definition in Config/land_slots.csv",
                        entry.first);
            ENGINE_ASSERT(!"every village of the land file needs a spot definition");
        }
        LandSpotLabel* label = LandSpotLabel::create(entry.first);
        if (label == nullptr)
            continue;
        const engine::Size size = village->getContentSize();
        const engine::Vec2 anchor = village->getAnchorPoint();
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Moves from the village's anchor to its bottom centre. A village of 80 x 60 at (300, 200)
        // with its anchor in the middle gives (300, 170).
        label->setPosition(village->getPosition() -
                           engine::Vec2((anchor.x - 0.5f) * size.width, anchor.y * size.height));
        label->SetText(profile != nullptr ? profile->GetVillageName(definition->miVillageId) : std::string());
        label->setOpacity(0);
        mpLabelsLayer->addChild(label);
        mSpotLabels.emplace(entry.first, label);
        // A name stands at its village's foot: drawn over the village and its spot, not under.
        const int over = std::max(village->getLocalZOrder(), kVillageLabelsZ - 1) + 1;
        if (mpLabelsLayer->getLocalZOrder() < over)
            mpLabelsLayer->setLocalZOrder(over);
    }

    LAND_REQUIRE_ARRAY(root, "villagesLabels");
    for (const rapidjson::Value& element : root["villagesLabels"].GetArray())
    {
        const LandJsonView labelJson{element};
        const LandJsonView transformation{labelJson["transformation"]};
        LAND_REQUIRE_INT(labelJson["spotId"]);
        // Moves plates that already exist to hand-set places; an entry for a spot without a plate
        // is skipped.
        const auto label = mSpotLabels.find(labelJson["spotId"].GetInt());
        if (label == mSpotLabels.end())
            continue;
        label->second->setPosition(
            engine::Vec2(transformation["x"].IsNumber() ? transformation["x"].GetFloat() : 0.0f,
                         transformation["y"].IsNumber() ? transformation["y"].GetFloat() : 0.0f));
    }
    return true;
}

#undef LAND_REQUIRE_ARRAY
#undef LAND_REQUIRE_INT

// ---- Notifications and the kingdom banner ----

engine::Node* LandLayer::createMessageRow(const char* firstKey, const char* iconFrame, const char* secondKey) const
{
    // Lays the parts out from left to right, centred on the tallest one. The icon and the second
    // text are optional and are left out when null. The caller gets a row with an extra reference
    // that it must release.
    engine::Node* row = engine::Node::create();
    row->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    std::vector<engine::Node*> parts;
    if (engine::Label* first = messageLabel(firstKey))
        parts.push_back(first);
    if (iconFrame != nullptr)
        parts.push_back(engine::Sprite::createWithSpriteFrameName(iconFrame));
    if (secondKey != nullptr)
    {
        if (engine::Label* second = messageLabel(secondKey))
            parts.push_back(second);
    }
    float height = 0.0f;
    for (const engine::Node* part : parts)
        height = std::max(height, part->getContentSize().height);
    float x = 0.0f;
    for (engine::Node* part : parts)
    {
        // The gap comes before every part but the first. Widths of 40, 20 and 30 land at x 0, 50
        // and 80, for a row 110 wide.
        if (x > 0.0f)
            x += 10.0f;
        part->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        part->setPosition(engine::Vec2(x, height / 2));
        row->addChild(part);
        x += part->getContentSize().width;
    }
    row->setContentSize(engine::Size(x, height));
    // Keeps the row alive while it has no parent; the destructor releases it.
    row->retain();
    return row;
}

// Creates the bar and prepares the three messages ahead of time, so that later code can swap
// ready-made rows. The rows are created even if the bar could not be.
void LandLayer::initNotifications()
{
    mpNotificationBar = NotificationBar::create(true);
    if (mpNotificationBar != nullptr)
    {
        mpNotificationBar->SetContentVisible(true);
        mpNotificationBar->mCloseCallback = [this]() {
            // Closing the bar means cancelling only while decorations are being placed; in the
            // other touch modes the callback does nothing.
            if (miTouchMode == 1)
                endBuildMode(true);
        };
        mpNotificationBar->SetBarHeight(kNotificationBarHeight);
        mpNotificationBar->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        mpNotificationBar->setPosition(engine::Vec2(0.0f, 0.0f));
        addChild(mpNotificationBar, kNotificationBarZ);
    }
    mpBuildMarkerMessage =
        createMessageRow("spot_decoration_choose_1", "map_marker_build.png", "spot_decoration_choose_2");
    mpUpgradeMarkerMessage =
        createMessageRow("spot_decoration_upgrade_1", "map_marker_upgrade.png", "spot_decoration_upgrade_2");
    mpConfirmDecorMessage = createMessageRow("spot_decoration_confirm", nullptr, nullptr);
    addDecorConfirmButton(mpConfirmDecorMessage);
}

// "Place it here?" is answered by a second tap on the previewed spot or by this button, beside
// the bar's cancel.
void LandLayer::addDecorConfirmButton(engine::Node* row)
{
    if (row == nullptr)
        return;
    KVButton* confirm = KVButton::create(2, "options_check_icon.png", "", [this](engine::Ref*) {
        // The same condition as for a second tap: build mode must still be on and the previewed
        // spot must be the chosen one, so pressing with nothing previewed has no effect.
        if (miTouchMode == 1 && mpPreviewedDecorSpot != nullptr && mpPreviewedDecorSpot == mpChosenDecorSpot)
            buildDecor(true);
    }, 0.0f);
    engine::Menu* menu = engine::Menu::create();
    if (confirm == nullptr || menu == nullptr)
        return;
    const engine::Size size = row->getContentSize();
    confirm->setName("confirm");
    confirm->setPosition(engine::Vec2(size.width + 10.0f + confirm->getContentSize().width / 2, size.height / 2));
    // With the menu at the row's origin and without a size, the button's position can be given in
    // the row's own coordinates.
    menu->setPosition(engine::Vec2::ZERO);
    menu->setContentSize(engine::Size::ZERO);
    menu->addChild(confirm);
    row->addChild(menu);
    // The row grows by the gap and the button, so that it is still centred as a whole. A row of
    // 120 with a button of 40 puts the button's centre at 150 and ends up 170 wide.
    row->setContentSize(engine::Size(size.width + 10.0f + confirm->getContentSize().width, size.height));
}

void LandLayer::initKingdomLabel()
{
    mpKingdomLabel = KingdomLabel::create();
    if (mpKingdomLabel == nullptr)
        return;
    mpKingdomLabel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // showKingdomUi starts the slide only for a hidden label, so it has to be hidden before that
    // call.
    mpKingdomLabel->setVisible(false);
    addChild(mpKingdomLabel, kKingdomLabelZ);
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const engine::Size size = mpKingdomLabel->getContentSize();
    // Centred, 200 points below its shown place, where a third of it lies under the screen edge.
    const engine::Vec2 world(origin.x + visible.width / 2 - size.width / 2,
                             origin.y - 0.35f * size.height - kKingdomLabelDrop);
    // The place was worked out in world space, while a node's position counts from its parent,
    // here this layer.
    mpKingdomLabel->setPosition(convertToNodeSpace(world));
    showKingdomUi();
}

// Slides in the label and the bottom bar, each on its own condition. Visibility serves as the
// marker for having come in already, so a second call does not push either of them further up.
void LandLayer::showKingdomUi()
{
    if (mpKingdomLabel != nullptr && !mpKingdomLabel->isVisible())
    {
        mpKingdomLabel->setVisible(true);
        // Overshoots and settles: 205 up, 7 down, 2 up makes 200 in all, exactly the drop
        // initKingdomLabel started it with. A change to one step has to be balanced in the others.
        mpKingdomLabel->runAction(engine::Sequence::create(
            engine::EaseSineInOut::create(engine::MoveBy::create(0.4f, engine::Vec2(0.0f, 205.0f))),
            engine::EaseSineInOut::create(engine::MoveBy::create(0.2f, engine::Vec2(0.0f, -7.0f))),
            engine::EaseSineInOut::create(engine::MoveBy::create(0.3f, engine::Vec2(0.0f, 2.0f))), nullptr));
    }
    BottomMenuBar* bar = mpScene != nullptr ? mpScene->GetBottomMenuBar() : nullptr;
    if (bar != nullptr && !bar->isVisible())
    {
        bar->setVisible(true);
        bar->runAction(engine::EaseIn::create(engine::MoveBy::create(0.3f, engine::Vec2(0.0f, 150.0f)), 0.3f));
    }
}

// ---- Spot states ----

LandSpotState LandLayer::getSpotState(int spotKey) const
{
    // Without a save every spot reads as None.
    return mpLandSave != nullptr ? static_cast<LandSpotState>(mpLandSave->GetSpotState(spotKey)) : LandSpotState::None;
}

// True without a save or without any states. Decides in refreshSpots whether open spots get their
// second marker or a padlock.
bool LandLayer::isNoSpotInProgress() const
{
    if (mpLandSave == nullptr)
        return true;
    for (const auto& entry : mpLandSave->mmSpotsStates)
    {
        if (isInProgress(entry.second))
            return false;
    }
    return true;
}

// An unknown spot never qualifies. A spot that requires no puzzles qualifies even without a
// profile, because the profile is only looked at inside the loop.
bool LandLayer::areSpotRequirementsMet(int spotKey) const
{
    const LandSpotDefinition* definition = spotDefinition(spotKey);
    if (definition == nullptr)
        return false;
    const Profile* profile = Profile::GetInstance();
    for (int puzzle : definition->GetRequiredPuzzles())
    {
        if (profile == nullptr || !profile->IsPuzzleUnlocked(puzzle))
            return false;
    }
    return true;
}

int LandLayer::countSpotsInState(LandSpotState state) const
{
    if (mpLandSave == nullptr)
        return 0;
    return static_cast<int>(std::count_if(mpLandSave->mmSpotsStates.begin(), mpLandSave->mmSpotsStates.end(),
                                          [state](const auto& entry) { return entry.second == static_cast<int>(state); }));
}

// Gives -1 when no spot is open; shouldShowContentGating passes that on to spotDefinition without
// checking it first.
int LandLayer::getHighestOpenSpotId() const
{
    int highest = -1;
    if (mpLandSave == nullptr)
        return highest;
    for (const auto& entry : mpLandSave->mmSpotsStates)
    {
        if (entry.second == static_cast<int>(LandSpotState::Open))
            highest = std::max(highest, entry.first);
    }
    return highest;
}

// Reads the save through the land definition and not through mpLandSave, and answers false if
// either is missing.
bool LandLayer::hasDecoration1() const
{
    const LandSave* save = mpLandDefinition != nullptr ? mpLandDefinition->GetLandSave() : nullptr;
    return save != nullptr && save->HasDecor(1);
}

// Follows a chain from the castle's spot to the graphic standing there to the marker on that
// graphic; a gap at any link means no visible marker.
bool LandLayer::isCastleMarkerVisible() const
{
    const auto castleSpot = mDecorSpotsByType.find(kCastleSpotType);
    if (castleSpot == mDecorSpotsByType.end())
        return false;
    const auto castle = mPlacedDecorations.find(castleSpot->second);
    if (castle == mPlacedDecorations.end())
        return false;
    const engine::Node* marker = castle->second->getChildByTag(kCastleMarkerTag);
    return marker != nullptr && marker->isVisible();
}

// Moves neighbours forward only from Locked or None, so calling it again for the same spot cannot
// set back one that is already being travelled to, played or finished. It needs a save and the
// loaded barriers.
void LandLayer::openNeighbours(const LandSpotDefinition* definition)
{
    for (int neighbourId : definition->GetNeighbourSpotIds())
    {
        // Neighbours are listed by spot id, while states and barriers are filed under the spot
        // key, hence the lookup in between.
        const LandSpotDefinition* neighbour = config() != nullptr ? config()->GetLandSpotDefinitionBySpotId(neighbourId) : nullptr;
        if (neighbour == nullptr)
        {
            engine::log("LandLayer: spot %d names neighbour %d, which Config/land_slots.csv lacks; skipped",
                        definition->miSpotKey, neighbourId);
            continue;
        }
        const int key = neighbour->miSpotKey;
        const LandSpotState state = getSpotState(key);
        // A barrier on the spot holds it at OpenBehindBarrier; finishSpot is where such a spot can
        // become Open.
        if (state == LandSpotState::Locked || state == LandSpotState::None)
            mpLandSave->SetSpotState(key, static_cast<int>(mBarriers.count(key) > 0 ? LandSpotState::OpenBehindBarrier
                                                                                    : LandSpotState::Open));
    }
}

// Turns the current spot into a finished one and passes on the consequences: bonus timer,
// neighbours, village rewards. It changes only data, so the caller has to refresh the map; during
// init refreshSpots does that.
void LandLayer::finishSpot(int spotId)
{
    // Finishing a spot in any other state would start its bonus and open its neighbours out of
    // turn.
    ENGINE_ASSERT(mpLandSave->getSpotState(spotId) == LandSpotState::Current);
    mpLandSave->SetSpotState(spotId, static_cast<int>(LandSpotState::Finished));
    scheduleVillageBonusDrop(spotId);
    const LandSpotDefinition* definition = spotDefinition(spotId);
    if (definition != nullptr)
        openNeighbours(definition);
    // Keeps the player from being stuck: when nothing is open, the barrier spot with the lowest
    // key opens. With 4 and 6 both behind barriers, 4 opens and 6 waits for a later finish.
    if (countSpotsInState(LandSpotState::Open) == 0)
    {
        for (const auto& entry : mpLandSave->mmSpotsStates)
        {
            if (entry.second == static_cast<int>(LandSpotState::OpenBehindBarrier))
            {
                mpLandSave->SetSpotState(entry.first, static_cast<int>(LandSpotState::Open));
                break;
            }
        }
    }
    if (definition != nullptr && definition->HasVillage())
    {
        if (VillageDefinition* village = villageDefinition(definition->miVillageId))
            mpLandSave->ApplyVillageCompletionActions(village);
    }
}

// Brings the save in line with the configuration and the profile. The first pass reopens the
// neighbours of finished spots, the second applies the village statuses. Needs mBarriers, so it
// runs after the land file is read.
void LandLayer::refreshSpotStatesOnLoad()
{
    if (mpLandSave == nullptr)
        return;
    const Profile* profile = Profile::GetInstance();
    // Gathered first and handled afterwards, because openNeighbours adds and changes entries in
    // the very map being walked.
    std::vector<const LandSpotDefinition*> finished;
    for (const auto& entry : mpLandSave->mmSpotsStates)
    {
        if (!isFinished(entry.second))
            continue;
        const LandSpotDefinition* definition = spotDefinition(entry.first);
        if (definition == nullptr)
            continue;
        // The last active village, while locked, keeps its neighbours closed.
        if (profile != nullptr && definition->HasVillage() && definition->miVillageId == profile->LastActiveVillageID &&
            profile->IsLastActiveVillageLocked)
            continue;
        finished.push_back(definition);
    }
    for (const LandSpotDefinition* definition : finished)
        openNeighbours(definition);

    // Copied: finishing a spot changes the states.
    const std::map<int, int> states = mpLandSave->mmSpotsStates;
    for (const auto& entry : states)
    {
        const LandSpotDefinition* definition = spotDefinition(entry.first);
        if (definition == nullptr || !definition->HasVillage() || profile == nullptr)
            continue;
        const int status = profile->GetVillageStatus(definition->miVillageId);
        VillageDefinition* village = villageDefinition(definition->miVillageId);
        // Any status but 0 repeats the unlock actions on every load, whether or not the village is
        // completed.
        if (status != 0 && village != nullptr)
            mpLandSave->ApplyVillageUnlockActions(village);
        if (status == 3 || status == 4)
        {
            // Reads the live state and not the copy, since an earlier turn of this loop may have
            // changed it. A spot still marked Current is finished in full, which includes the
            // completion actions; any other state receives only those actions.
            if (mpLandSave->GetSpotState(entry.first) == static_cast<int>(LandSpotState::Current))
                finishSpot(entry.first);
            else if (village != nullptr)
                mpLandSave->ApplyVillageCompletionActions(village);
        }
    }
}

// ---- Visuals of the states ----

void LandLayer::fadeTo(engine::Node* node, std::uint8_t opacity, bool animated) const
{
    if (node == nullptr)
        return;
    // A fade still running would keep writing its own opacity over the new one, even after a
    // direct setOpacity. The tag put on below is what lets the next call find this fade.
    node->stopActionByTag(kFadeActionTag);
    if (!animated)
    {
        node->setOpacity(opacity);
        return;
    }
    engine::Action* fade = engine::EaseSineInOut::create(engine::FadeTo::create(kFadeDuration, opacity));
    fade->setTag(kFadeActionTag);
    node->runAction(fade);
}

// Redraws the whole map from the saved states. Markers and padlocks are thrown away and made anew,
// while spots, villages, names, barriers and roads persist and only change opacity. A table of
// looks is filled first and applied after that, so the rules for the states stay in one place.
void LandLayer::refreshSpots(bool animated)
{
    for (engine::Node* layer : {mpSpotMarkersLayer, mpSpotMarkers2Layer, mpPadlocksLayer})
    {
        if (layer == nullptr)
            continue;
        if (!animated)
        {
            layer->removeAllChildrenWithCleanup(true);
            continue;
        }
        // The old marks fade out and remove themselves while new ones appear in the same layer, so
        // for the length of the fade both are present.
        for (engine::Node* child : layer->getChildren())
            child->runAction(engine::Sequence::create(
                engine::EaseSineInOut::create(engine::FadeTo::create(kFadeDuration, 0)), engine::RemoveSelf::create(true),
                nullptr));
    }
    if (mpLandSave == nullptr)
        return;

    const bool noneInProgress = isNoSpotInProgress();
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    std::map<int, SpotLook> looks;
    for (const auto& entry : mpLandSave->mmSpotsStates)
    {
        const int key = entry.first;
        const bool barrier = mBarriers.count(key) > 0;
        const LandSpotDefinition* definition = spotDefinition(key);
        SpotLook look;
        switch (static_cast<LandSpotState>(entry.second))
        {
        case LandSpotState::Open:
            look.spot = true;
            look.marker = true;
            look.marker2 = noneInProgress;
            // Locked while a journey or village is in progress, whatever the requirements say.
            // Otherwise the padlock goes once the puzzles are unlocked or the spot was opened with
            // runes. With spot 3 being Current, an open spot 4 thus shows a marker and a padlock
            // but no second marker.
            look.padlock = !noneInProgress ||
                           (!areSpotRequirementsMet(key) && !mpLandSave->IsSpotUnlockedByRunes(key));
            break;
        case LandSpotState::TravelTarget:
            look.spot = true;
            look.roadsByCaravan = true;
            look.banner = true;
            break;
        case LandSpotState::CaravanArrived:
            look.spot = true;
            // With the caravan waiting in front, the barrier is still drawn; a spot without one
            // keeps its village and name hidden until it becomes Current.
            look.villageLabelBarrier = barrier;
            look.roads = true;
            break;
        case LandSpotState::Current:
            look.spot = true;
            look.villageLabelBarrier = true;
            look.roads = true;
            look.villageImage = 1;
            break;
        case LandSpotState::Finished:
        case LandSpotState::FinishedCaravanLeft:
        {
            // A finished barrier spot swaps its look: the barrier disappears and the bare spot
            // remains. Without a barrier the spot gives way to the village and its name.
            look.spot = barrier;
            look.villageLabelBarrier = !barrier;
            look.roads = true;
            look.villageImage = 2;
            const int villageId = definition != nullptr ? definition->miVillageId : -1;
            const auto* endless = challenges != nullptr ? challenges->GetChallengeList(2, villageId) : nullptr;
            // Offered only when the village has no challenge in this list, a missing list counting
            // as empty, and no caravan is active.
            look.questionMark = (endless == nullptr || endless->empty()) && mbNoCaravanActive;
            break;
        }
        case LandSpotState::None:
            // A spot never reached shows a marker, and a padlock too if its puzzles are missing;
            // behind a barrier it shows nothing at all.
            if (!barrier)
            {
                look.marker = true;
                look.padlock = !areSpotRequirementsMet(key);
            }
            break;
        // Locked and OpenBehindBarrier end up here with every flag off, so their nodes are faded
        // out.
        default:
            break;
        }
        looks.emplace(key, look);
    }

    for (const auto& entry : looks)
    {
        const int key = entry.first;
        const SpotLook& look = entry.second;
        const auto village = mVillages.find(key);
        if (village != mVillages.end())
        {
            if (look.villageImage == 1)
                village->second->setActive();
            else if (look.villageImage == 2)
                village->second->setInactive();
        }
        // Called for every other spot as well, so that the banner of an earlier destination goes
        // away.
        if (look.banner)
            spawnBanner(key, animated);
        else
            removeBanner(key, animated);
        const auto spot = mSpots.find(key);
        if (spot != mSpots.end())
            fadeTo(spot->second, look.spot ? 255 : 0, animated);
        const std::uint8_t shown = look.villageLabelBarrier ? 255 : 0;
        if (village != mVillages.end())
            fadeTo(village->second, shown, animated);
        const auto label = mSpotLabels.find(key);
        if (label != mSpotLabels.end())
            fadeTo(label->second, shown, animated);
        const auto barrier = mBarriers.find(key);
        if (barrier != mBarriers.end())
            fadeTo(barrier->second, shown, animated);
    }

    // Roads lead to their spot; a path's particles stand where its road is not yet drawn.
    auto showRoad = [this, animated](int roadId, bool shown) {
        const auto road = mRoads.find(roadId);
        if (road == mRoads.end())
            return;
        fadeTo(road->second, shown ? 255 : 0, animated);
        const auto range = mParticlesByPath.equal_range(roadId);
        for (auto it = range.first; it != range.second; ++it)
        {
            // The opposite of the road: particles are at 255 while it is hidden and at 0 once it
            // is drawn.
            const std::uint8_t target = shown ? 0 : 255;
            if (!animated || it->second->getOpacity() != target)
                fadeTo(it->second, target, animated);
        }
    };
    for (const auto& entry : looks)
    {
        const LandSpotDefinition* definition = spotDefinition(entry.first);
        if (definition == nullptr)
            continue;
        const std::vector<int>& roads = definition->GetRoadIds();
        if (entry.second.roadsByCaravan)
        {
            // Limited to the range from 0 to the number of roads. Index 2 of 4 roads draws the
            // first two; an index of -1 draws none, and one past the end draws them all.
            const int travelled =
                std::min<int>(std::max(mpLandSave->miCurrentObstacleIndex, 0), static_cast<int>(roads.size()));
            for (int i = 0; i < static_cast<int>(roads.size()); ++i)
                showRoad(roads[static_cast<std::size_t>(i)], i < travelled);
        }
        else
        {
            for (int roadId : roads)
                showRoad(roadId, entry.second.roads);
        }
    }

    // Comes last, after the old marks have been cleared or sent fading, so what is added here
    // belongs to the new state.
    for (const auto& entry : looks)
    {
        const int key = entry.first;
        const SpotLook& look = entry.second;
        const auto village = mVillages.find(key);
        if (look.questionMark && village != mVillages.end())
            village->second->showQuestionMark();
        if (look.marker)
            spawnSpotMarker(key, animated);
        if (look.marker2)
            spawnSpotMarker2(key, animated);
        if (look.padlock)
            spawnPadlock(key, animated);
    }
}

namespace {

void appear(engine::Node* node, bool animated)
{
    if (!animated)
        return;
    // The opacity starts at 0 in the same call that adds the node, so the mark never flashes up at
    // full strength before its fade.
    node->setOpacity(0);
    node->runAction(engine::FadeTo::create(LandLayer::kFadeDuration, 255));
}

engine::Node* markerAt(const char* file, const engine::Vec2& position)
{
    SamAnim::SamAnimNode* marker =
        SamAnim::SamAnimNode::Create(engine::FileUtils::getInstance()->fullPathForFilename(file));
    if (marker == nullptr)
        return nullptr;
    // The anchor puts the point 16 percent up the picture on the spot: of a marker 100 high, 16
    // lie below the position and 84 above.
    marker->setAnchorPoint(engine::Vec2(0.5f, 0.16f));
    marker->setPosition(position);
    marker->PlaySection("01", true);
    return marker;
}

} // namespace

// A key with no spot on this map is skipped quietly, as is an animation that cannot be created.
void LandLayer::spawnSpotMarker(int spotKey, bool animated)
{
    const auto spot = mSpots.find(spotKey);
    if (spot == mSpots.end())
        return;
    if (engine::Node* marker = markerAt("Animations/map_spot.sam", spot->second->getPosition()))
    {
        mpSpotMarkersLayer->addChild(marker);
        appear(marker, animated);
    }
}

// Works like spawnSpotMarker with another animation and a layer of its own, which lies one z above
// the first.
void LandLayer::spawnSpotMarker2(int spotKey, bool animated)
{
    const auto spot = mSpots.find(spotKey);
    if (spot == mSpots.end())
        return;
    if (engine::Node* marker = markerAt("Animations/map_spot_02.sam", spot->second->getPosition()))
    {
        mpSpotMarkers2Layer->addChild(marker);
        appear(marker, animated);
    }
}

void LandLayer::spawnPadlock(int spotKey, bool animated)
{
    // A key of a save made for other content has no spot to lock.
    const auto spot = mSpots.find(spotKey);
    if (spot == mSpots.end())
        return;
    engine::Sprite* padlock = engine::Sprite::createWithSpriteFrameName("gui_lock.png");
    if (padlock == nullptr)
        return;
    // A quarter of the lock hangs below the spot's position, the rest stands above it.
    padlock->setAnchorPoint(engine::Vec2(0.5f, 0.25f));
    padlock->setScale(0.7f);
    padlock->setPosition(spot->second->getPosition());
    mpPadlocksLayer->addChild(padlock);
    appear(padlock, animated);
}

// The spot key is the banner's tag, and that is how both this method and removeBanner find it.
void LandLayer::spawnBanner(int spotKey, bool animated)
{
    // A banner already standing stays as it is, so a refresh during the journey does not make it
    // fall again.
    if (mpBannersLayer->getChildByTag(spotKey) != nullptr)
        return;
    const auto spot = mSpots.find(spotKey);
    if (spot == mSpots.end())
        return;
    engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("gui_banner.png");
    if (banner == nullptr)
        return;
    banner->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    const engine::Vec2 place =
        spot->second->getPosition() + engine::Vec2(0.0f, 0.05f * banner->getContentSize().height);
    // Raised by a twentieth of its height: a banner 200 high stands 10 points above the spot. When
    // animated, this is also the place the fall ends at.
    banner->setPosition(place);
    mpBannersLayer->addChild(banner, 0, spotKey);
    if (!animated)
        return;
    // It falls into place and wobbles to rest.
    banner->setPosition(place + engine::Vec2(0.0f, engine::Director::getInstance()->getVisibleSize().height));
    banner->setScale(0.8f, 1.35f);
    auto wobble = [](float x, float y) {
        return engine::EaseSineInOut::create(engine::ScaleTo::create(0.1f, x, y));
    };
    // The drop takes 0.15 seconds and the five wobbles 0.1 each, 0.65 in all. The last step
    // returns the scale to exactly 1, undoing the stretch set above. The plain pointer in the
    // callback is valid because the banner itself runs the action.
    banner->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveTo::create(0.15f, place), 4.0f),
        engine::CallFunc::create([banner]() { banner->setScale(1.35f, 0.8f); }), wobble(0.9f, 1.2f),
        wobble(1.1f, 0.9f), wobble(0.95f, 1.05f), wobble(1.02f, 0.98f), wobble(1.0f, 1.0f), nullptr));
}

void LandLayer::removeBanner(int spotKey, bool animated)
{
    engine::Node* banner = mpBannersLayer->getChildByTag(spotKey);
    if (banner == nullptr)
        return;
    if (!animated)
    {
        // Without animation the banner has to be gone when the call returns, so that no fade is
        // left over on a map drawn at once.
        banner->removeFromParentAndCleanup(true);
        return;
    }
    // Untagged at once, so a banner spawned during the fade is a new one.
    banner->setTag(-1);
    banner->runAction(engine::Sequence::create(engine::EaseSineInOut::create(engine::FadeTo::create(kFadeDuration, 0)),
                                               engine::RemoveSelf::create(true), nullptr));
}

// Clears the particles that mark a free decoration spot; restorePlacedDecorations calls it for
// spots that already have a history.
void LandLayer::hideDecorSpotParticles(int decorSpotId, bool animated)
{
    const auto range = mParticlesByDecorSpot.equal_range(decorSpotId);
    for (auto it = range.first; it != range.second; ++it)
    {
        // Already invisible, so a new fade would run for nothing.
        if (animated && it->second->getOpacity() == 0)
            continue;
        fadeTo(it->second, 0, animated);
    }
}

// Reads each name afresh from the profile; a plate whose profile or definition is missing is
// emptied and does not keep its old text.
void LandLayer::refreshSpotLabels()
{
    const Profile* profile = Profile::GetInstance();
    for (const auto& entry : mSpotLabels)
    {
        const LandSpotDefinition* definition = spotDefinition(entry.first);
        entry.second->SetText(profile != nullptr && definition != nullptr ? profile->GetVillageName(definition->miVillageId)
                                                                          : std::string());
    }
}

// Lists villages showing either mark. PrepareSceneScreenshot takes this list before the capture so
// that it can bring back just these afterwards.
std::vector<LandVillage*> LandLayer::getVillagesWithMarkers() const
{
    std::vector<LandVillage*> marked;
    for (const auto& entry : mVillages)
    {
        if (entry.second->isExclamationVisible() || entry.second->isQuestionMarkVisible())
            marked.push_back(entry.second);
    }
    return marked;
}

bool LandLayer::isCaravanPulsing() const
{
    return mpCaravan != nullptr && mpCaravan->isPulsing();
}

// Does nothing without a caravan, so a caller may restore the earlier state without checking that
// one still exists.
void LandLayer::setCaravanPulsing(bool pulsing)
{
    if (mpCaravan == nullptr)
        return;
    if (pulsing)
        mpCaravan->startPulsing();
    else
        mpCaravan->stopPulsing();
}

bool LandLayer::isTutorialArrowVisible() const
{
    return mpTutorialArrow != nullptr && mpTutorialArrow->isVisible();
}

// Only changes an arrow that exists; it does not create one.
void LandLayer::setTutorialArrowVisible(bool visible)
{
    if (mpTutorialArrow != nullptr)
        mpTutorialArrow->setVisible(visible);
}

// Says whether to tell the player that puzzles hold up the next spot. This is more than a
// question: it also records in the save that the finished spot has had its turn, so call it only
// when the answer will be used.
bool LandLayer::shouldShowContentGating()
{
    if (mpLandSave == nullptr)
        return false;
    // Takes the first spot whose state is Finished; -1 means there is none.
    int finished = -1;
    for (const auto& entry : mpLandSave->mmSpotsStates)
    {
        if (entry.second == static_cast<int>(LandSpotState::Finished))
        {
            finished = entry.first;
            break;
        }
    }
    const bool shownBefore = mpLandSave->HasShownContentGating(finished);
    // Written before the remaining conditions are tested, so a call that answers false marks the
    // spot too. The old value has to be read first, on the line above.
    mpLandSave->SetShownContentGating(finished, true);
    if (mpLandSave->miTravellingToSpot != -1 || finished == -1 || shownBefore)
        return false;
    const LandSpotDefinition* open = spotDefinition(getHighestOpenSpotId());
    // Nothing holds the player up if no spot is open, if the highest open one asks for no puzzles,
    // or if its puzzles are already unlocked.
    if (open == nullptr || open->GetRequiredPuzzles().empty() || areSpotRequirementsMet(open->miSpotKey))
        return false;
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return false;
    // A status of 3 or more counts as finished, in line with refreshSpotStatesOnLoad. An empty
    // list counts as all finished, so the answer is then false.
    const bool allFinished = std::all_of(profile->Villages.begin(), profile->Villages.end(),
                                         [](const auto& village) { return village.second >= 3; });
    return !allFinished;
}

// ---- Castle decorations and taxes ----

void LandLayer::restorePlacedDecorations()
{
    // Adds up the taxes of all decorations built so far and draws the latest one on each spot,
    // then makes sure the tax timer runs. The sums are added to members, so a second call on the
    // same layer would count everything twice.
    if (mpLandSave == nullptr || config() == nullptr)
        return;
    // This loop only reports saved spots the land file no longer has; the restoring below walks
    // the map's own spots and so passes them over.
    for (const auto& saved : mpLandSave->mmSpotsDecorsHistory)
    {
        if (!saved.second.empty() && mDecorSpots.count(saved.first) == 0)
            engine::log("LandLayer::restorePlacedDecorations: decoration spot %d is not on the map; skipped", saved.first);
    }
    std::vector<int> restoredSpots;
    for (const auto& entry : mDecorSpots)
    {
        LandDecorSpot* spot = entry.second;
        const std::vector<int>* history = mpLandSave->GetSpotHistory(spot->miId);
        if (history == nullptr || history->empty())
            continue;
        const CastleEntityDefinition* last = nullptr;
        for (int decorId : *history)
        {
            const CastleEntityDefinition* definition = config()->GetCastleEntityDefinition(decorId);
            if (definition == nullptr)
            {
                engine::log("LandLayer::restorePlacedDecorations: decoration %d of spot %d is not configured; skipped",
                            decorId, spot->miId);
                continue;
            }
            // Each step of the history counts, not just the one on show. Decorations worth 10 and
            // 15 with intervals of 3600 and 1800 give an amount of 25 and an interval of 5400.
            miCastleTaxAmount += definition->GetBonusValue();
            miCastleTaxInterval += definition->GetTaxInterval();
            for (int unlocked : definition->GetFollowUps())
                mpLandSave->UnlockCastleEntity(unlocked);
            // Ends as the last configured entry, so an unknown decoration at the end of the
            // history leaves the one before it on show.
            last = definition;
        }
        // Noted before the graphic is created, so the particles of a used spot are hidden even
        // when nothing can be drawn there.
        restoredSpots.push_back(spot->miId);
        if (last == nullptr)
            continue;
        EntityGraphicalRepresentation* graphic = config()->CreateEntityGraphicalRepresentation(last, true);
        if (graphic == nullptr)
            continue;
        graphic->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        // The graphic's bottom centre stands on the spot, shifted by its own ground offset.
        graphic->setPosition(spot->mPosition + graphic->GetGroundOffset());
        graphic->setLocalZOrder(spot->miDepth);
        if (last->IsPaintable())
        {
            graphic->SetPrimaryColor(mpLandSave->mCastleRoofColor);
            graphic->SetSecondaryColor(mpLandSave->mCastleWallsColor);
        }
        mpMapRoot->addChild(graphic, spot->miDepth);
        mPlacedDecorations[spot] = graphic;
        // Remembered in addition to mPlacedDecorations, so the paintable graphics can be reached
        // without searching all decorations.
        if (last->IsPaintable())
            mvPaintableCastleGraphics.push_back(graphic);
    }
    for (int spotId : restoredSpots)
        hideDecorSpotParticles(spotId, false);

    // Leaves without a timer only when both sums are below 1.
    if (miCastleTaxAmount < 1 && miCastleTaxInterval < 1)
        return;
    TimeManager* time = TimeManager::GetInstance();
    if (time == nullptr)
        return;
    const int landId = mpLandDefinition->miId;
    const std::uint64_t castle = CastleBonusTag(landId, 9);
    const std::uint64_t herald = CastleBonusTag(landId, 11);
    // A timer that is already known is left alone, so reopening the map does not restart the wait.
    if (!time->HasEvent(castle))
    {
        time->AddEventIn(miCastleTaxInterval, castle, false);
        scheduleBonusDropNotification(static_cast<float>(miCastleTaxInterval));
    }
    // Read after the timer may have been added, so the second timer gets the time really left:
    // 500.6 seconds become 500. With less than a second to go it is not added.
    const float left = time->GetTimeLeft(castle);
    if (!time->HasEvent(herald) && left >= 1.0f)
        time->AddEventIn(static_cast<std::int64_t>(left), herald, false);
}

// Gives each finished village that pays a bonus its two timers, kinds 4 and 7, unless they are
// known already. Villages without a positive interval are skipped.
void LandLayer::restoreVillageBonusTimers()
{
    TimeManager* time = TimeManager::GetInstance();
    if (mpLandSave == nullptr || time == nullptr)
        return;
    const int landId = mpLandDefinition->miId;
    for (const auto& entry : mpLandSave->mmSpotsStates)
    {
        if (!isFinished(entry.second))
            continue;
        const LandSpotDefinition* definition = spotDefinition(entry.first);
        const VillageDefinition* village =
            definition != nullptr && definition->HasVillage() ? villageDefinition(definition->miVillageId) : nullptr;
        if (village == nullptr || village->GetBonusDropInterval() <= 0)
            continue;
        const int interval = village->GetBonusDropInterval();
        const std::uint64_t drop = VillageBonusTag(landId, entry.first, 4);
        const std::uint64_t herald = VillageBonusTag(landId, entry.first, 7);
        if (!time->HasEvent(drop))
        {
            time->AddEventIn(interval, drop, false);
            scheduleBonusDropNotification(static_cast<float>(interval));
        }
        if (!time->HasEvent(herald))
            time->AddEventIn(interval, herald, false);
    }
    // Saved once after the loop and not after each timer.
    time->Save(false);
}

// Keeps one pending notification per land, set for whichever bonus comes first. The new delay
// competes with the running village timers and the castle's: with 3600 passed in, a village at 900
// and the castle at 1500, the notice is set for 900 seconds from now.
void LandLayer::scheduleBonusDropNotification(float delay)
{
    const TimeManager* time = TimeManager::GetInstance();
    if (time == nullptr || mpLandDefinition == nullptr)
        return;
    const int landId = mpLandDefinition->miId;
    // Only timers that run count; a spot without one has nothing to announce.
    float soonest = delay;
    if (mpLandSave != nullptr)
    {
        for (const auto& entry : mpLandSave->mmSpotsStates)
        {
            const std::uint64_t tag = VillageBonusTag(landId, entry.first, 4);
            if (time->IsEventRunning(tag))
                soonest = std::min(soonest, time->GetTimeLeft(tag));
        }
    }
    const std::uint64_t castle = CastleBonusTag(landId, 9);
    if (time->IsEventRunning(castle))
        soonest = std::min(soonest, time->GetTimeLeft(castle));
    SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance();
    if (notifications == nullptr)
        return;
    // The castle's tag stands for the land's whole notice, village bonuses included, so cancelling
    // it first replaces the old notice instead of adding a second.
    notifications->cancelNotificationWithTag(castle);
    // A timer about to run out is too close to announce, so below one second the passed delay is
    // used.
    const float after = soonest < 1.0f ? delay : soonest;
    notifications->tryToScheduleVillageBonusDropNotification(
        TimeManager::GetCurrentTime() + static_cast<std::int64_t>(after), castle, false);
}

// ---- Events, saving, touches ----

bool LandLayer::HandleEvent(const MRWEvent& event)
{
    // Each event type handled here must also be in the list of RegisterEvents, and the other way
    // round.
    switch (event.GetType())
    {
    case kMRWEventVillageNameChanged:
        refreshSpotLabels();
        break;
    case kMRWEventPopupOpened:
        hideVillageSpoilerBubble();
        break;
    case kMRWEventPopupDestroyed:
        onPopupDestroyed();
        break;
    case kMRWEventEnterCaravanBoardRequest:
        enterCaravanBoardCallback();
        break;
    case kMRWEventNotificationHidden:
        onNotificationHidden(event);
        break;
    case kMRWEventCastleBoughtInstant:
    {
        // The cast gives null for a missing payload or one of another type, and the event is then
        // ignored.
        const auto* castle = dynamic_cast<const MRWEventData<CastleEntityDefinition*>*>(event.GetData());
        if (castle != nullptr && castle->GetValue() != nullptr)
            beginCastleEntityBuild(castle->GetValue());
        break;
    }
    case kMRWEventBuildingPainted:
    {
        using Colours = std::pair<engine::Color3B, engine::Color3B>;
        const auto* colours = dynamic_cast<const MRWEventData<Colours>*>(event.GetData());
        if (colours != nullptr)
            paintCastle(colours->GetValue().first, colours->GetValue().second);
        break;
    }
    case kMRWEventEnterLastVillageFromKingdom:
    {
        const auto* text = dynamic_cast<const MRWEventData<std::string>*>(event.GetData());
        // Unlike the two cases above, a missing payload does not stop the action; the village is
        // entered with an empty text.
        enterLastVillage(text != nullptr ? text->GetValue() : std::string());
        break;
    }
    default:
        break;
    }
    // The same answer for every event, handled or not.
    return false;
}

// Without an event manager the layer works on but hears nothing. init calls this late, when the
// nodes the handlers work on exist.
void LandLayer::RegisterEvents()
{
    if (MRWEventManager::GetInstance() == nullptr)
        return;
    for (std::int32_t type : {kMRWEventVillageNameChanged, kMRWEventEnterCaravanBoardRequest, kMRWEventNotificationHidden,
                              kMRWEventPopupDestroyed, kMRWEventCastleBoughtInstant, kMRWEventBuildingPainted,
                              kMRWEventEnterLastVillageFromKingdom, kMRWEventPopupOpened})
        registerForEvent(this, type);
}

SaveLoadOperationStatus LandLayer::SaveLand()
{
    // Reports Failure when there is no save, so a caller cannot take a skipped write for a
    // successful one.
    return mpLandSave != nullptr ? mpLandSave->Serialize() : SaveLoadOperationStatus::Failure;
}

SaveLoadOperationStatus LandLayer::LoadLand()
{
    if (mpLandSave == nullptr)
        return SaveLoadOperationStatus::Failure;
    // A save already in memory is not read again, since that would replace changes not yet
    // written.
    if (mpLandSave->IsLoaded())
        return SaveLoadOperationStatus::Success;
    return mpLandSave->Deserialize();
}

void LandLayer::onExitTransitionDidStart()
{
    Layer::onExitTransitionDidStart();
    // Starts together with the transition out, so the label and bar are already leaving while the
    // map still shows.
    slideKingdomUiOut();
}

void LandLayer::onEnterTransitionDidFinish()
{
    Layer::onEnterTransitionDidFinish();
    // Waits for the end of the transition in, so the stored drops do not appear while the scene is
    // still moving.
    respawnStoredBonusDrops();
}

// The decoration markers stay: build mode shows them while the map's own marks are hidden.
void LandLayer::hideMapMarks()
{
    // Hides the layers and not their children, so marks that refreshSpots makes in the meantime
    // stay out of sight until showMapMarks.
    for (engine::Node* layer : {mpSpotMarkersLayer, mpSpotMarkers2Layer, mpPadlocksLayer, mpBannersLayer,
                                mpVillageOverlayLayer})
    {
        if (layer != nullptr)
            layer->setVisible(false);
    }
    // The castle's marker hangs on the castle graphic and not in one of the layers above, so it is
    // dealt with separately.
    hideCastleExclamation();
}

// The counterpart of hideMapMarks and must cover the same layers, or one of them would stay
// hidden.
void LandLayer::showMapMarks()
{
    for (engine::Node* layer : {mpSpotMarkersLayer, mpSpotMarkers2Layer, mpPadlocksLayer, mpBannersLayer,
                                mpVillageOverlayLayer})
    {
        if (layer != nullptr)
            layer->setVisible(true);
    }
    // Shows a marker that is still attached to the castle; if there is none, none is created here.
    if (EntityGraphicalRepresentation* castle = findCastleGraphic())
        if (engine::Node* mark = castle->getChildByTag(kCastleMarkerTag))
            mark->setVisible(true);
}
