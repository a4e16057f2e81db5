// The village scene's map, read from the village layout file.
#include "Village/VillageScene.h"

#include "Config/VillageDefinition.h"
#include "Foundation/JsonLayout.h"
#include "Foundation/JsonText.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SamAnimNode.h"
#include "UI/MathHelper.h"
#include "UI/ParticleTemplateCache.h"
#include "Village/LayoutJsonView.h"
#include "Village/MapPath.h"
#include "Village/MapSlotDefinition.h"
#include "Village/ScrollLayer.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Compares only the start of the first edge with the end of the last, so bends in between do not
// count. A path from x 10 to x 50 is rightward, its reverse is not, and neither is an empty path
// or one that ends at the x it started from. The emptiness test must come first, as front and back
// need an element.
bool isRightward(const MapPath* path)
{
    return !path->mvEdges.empty() && path->mvEdges.front().mStart.x < path->mvEdges.back().mEnd.x;
}

// The fallback covers a member of the wrong type as well as a missing one: a number stored as a
// double, such as 2.0, also gives the fallback.
int intOr(const LayoutJsonView& object, const char* name, int fallback)
{
    const rapidjson::Value& value = object[name];
    return value.IsInt() ? value.GetInt() : fallback;
}

// Only an explicit false disables an entry. A missing flag, or one that is not a boolean, such as
// the number 0, counts as enabled.
bool enabledFlag(const LayoutJsonView& object)
{
    const rapidjson::Value& value = object["enabled"];
    return !value.IsBool() || value.GetBool();
}

} // namespace

// Cuts at the last dot only, so "bay.v2.json" gives "bay.v2.plist", and a name without a dot just
// gains the extension.
std::string VillageScene::AtlasNameForLayout(const std::string& layoutName)
{
    const std::size_t dot = layoutName.rfind('.');
    return (dot == std::string::npos ? layoutName : layoutName.substr(0, dot)) + ".plist";
}

// The map node and scroll layer are built before the text is examined, so each early return still
// leaves a usable, empty map. The sections then fill the slot, item and path containers, which are
// only added to here and never cleared. The caravan is placed last because it searches the
// finished paths and trails.
void VillageScene::ParseVillageDescriptionJSON(const std::string& layoutName, const std::string& atlasName)
{
    msAtlasName = atlasName;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The sheet has to be in the frame cache before the items are read, since still decorations
    // are created from it by frame name.
    if (files->isFileExist("Atlases/" + atlasName))
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/" + atlasName);
    else
        engine::log("VillageScene: the village sheet \"Atlases/%s\" is missing", atlasName.c_str());

    const std::string text = files->isFileExist("Villages/" + layoutName) ? files->getStringFromFile("Villages/" + layoutName)
                                                                          : std::string();

    engine::Director* director = engine::Director::getInstance();
    mpMapNode = engine::Sprite::create();
    mpMapNode->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpMapNode->setPosition(director->getVisibleOrigin() + engine::Vec2(director->getVisibleSize().width / 2.0f,
                                                                       director->getVisibleSize().height / 2.0f));
    mpMapTopLayer = engine::Node::create();
    mpMapTopLayer->setAnchorPoint(engine::Vec2::ZERO);
    mpMapTopLayer->setPosition(engine::Vec2::ZERO);
    // Decorations get the negative of their y as z-order, so the highest possible value keeps this
    // layer above them all.
    mpMapNode->addChild(mpMapTopLayer, INT_MAX);
    mpScrollLayer = ScrollLayer::create(mpMapNode);
    addChild(mpScrollLayer, 0);

    // A village without its layout shows an empty map rather than stopping the game.
    if (text.empty())
    {
        engine::log("VillageScene: the village layout \"Villages/%s\" is missing or empty; the map stays empty",
                    layoutName.c_str());
        return;
    }

    rapidjson::Document document;
    ParseJsonText(document, text);
    if (document.HasParseError())
    {
        engine::log("VillageScene: the village layout \"Villages/%s\" does not parse (%s at byte %zu); the map stays empty",
                    layoutName.c_str(), rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return;
    }
    if (!document.IsObject())
    {
        engine::log("VillageScene: the village layout \"Villages/%s\" holds no object; the map stays empty",
                    layoutName.c_str());
        return;
    }
    // Set as soon as the root proves to be an object, before any section is read. It stays
    // untouched on the early returns above.
    mbLayoutRead = true;
    const LayoutJsonView root(document);

    const rapidjson::Value& aSpots = root["spots"];
    ENGINE_ASSERT(aSpots.IsArray());
    for (const rapidjson::Value& spot : aSpots.GetArray())
    {
        const LayoutJsonView spotObj(spot);
        ENGINE_ASSERT(spotObj["id"].IsInt() && spotObj["spotType"].IsInt() && spotObj["removeGroupId"].IsInt());
        int unlockGroupId = -1;
        int unlocksGroupId = -1;
        // The two unlock ids come as a pair: the presence of unlockGroupId decides whether both
        // are read, and without it both stay -1, which keeps the spot out of the unlock maps
        // below.
        if (spotObj.HasMember("unlockGroupId"))
        {
            ENGINE_ASSERT(spotObj["unlockGroupId"].IsInt() && spotObj["unlocksGroupId"].IsInt());
            unlockGroupId = spotObj["unlockGroupId"].GetInt();
            unlocksGroupId = spotObj["unlocksGroupId"].GetInt();
        }
        const LayoutJsonView transformation(spotObj["transformation"]);
        ENGINE_ASSERT(transformation["x"].IsNumber() && transformation["y"].IsNumber() &&
                      transformation["rotation"].IsNumber());
        const int id = spotObj["id"].GetInt();
        // Checked before the slot is allocated, so a repeated id neither leaks an object nor
        // enters the maps by type and group.
        if (mmSlots.count(id) != 0)
        {
            engine::log("VillageScene: spot %d appears twice in \"Villages/%s\"; the first one stays", id,
                        layoutName.c_str());
            continue;
        }
        auto* slot = new MapSlotDefinition(
            id, spotObj["spotType"].GetInt(), spotObj["removeGroupId"].GetInt(), unlockGroupId, unlocksGroupId,
            engine::Vec2(transformation["x"].GetFloat(), transformation["y"].GetFloat()),
            transformation["rotation"].GetFloat());
        // The maps below hold this same pointer under other keys, so a slot must be deleted
        // through one map only.
        mmSlots[id] = slot;
        mmSlotsByType.emplace(slot->miSpotType, slot);
        if (slot->miRemoveGroupId != -1)
            mmSlotsByRemoveGroup.emplace(slot->miRemoveGroupId, slot);
        if (slot->miUnlockGroupId != -1)
            mmSlotsByUnlockGroup.emplace(slot->miUnlockGroupId, slot);
        if (slot->miUnlocksGroupId != -1)
        {
            // At most one spot may unlock a given group. A second spot with the same
            // unlocksGroupId is not inserted and trips the assert.
            const auto result = mmSlotsByUnlocksGroup.emplace(slot->miUnlocksGroupId, slot);
            ENGINE_ASSERT(result.second == true);
        }
    }

    const rapidjson::Value& aItems = root["items"];
    ENGINE_ASSERT(aItems.IsArray());
    engine::Node* background = nullptr;
    for (const rapidjson::Value& item : aItems.GetArray())
    {
        const LayoutJsonView itemObj(item);
        ENGINE_ASSERT(itemObj["imageName"].IsString() && itemObj["isAnimation"].IsBool() &&
                      itemObj["removeGroupId"].IsInt() && itemObj["transformation"].IsObject());
        const std::string imageName = itemObj["imageName"].GetString();
        engine::Node* node = nullptr;
        if (itemObj["isAnimation"].GetBool())
        {
            const std::string path = files->fullPathForFilename("Animations/" + imageName);
            if (SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::Create(path))
            {
                animation->PlaySection("01", true);
                node = animation;
            }
        }
        else
        {
            node = engine::Sprite::createWithSpriteFrameName(imageName);
        }
        if (node == nullptr)
        {
            engine::log("VillageScene: the decoration \"%s\" of \"Villages/%s\" cannot be made; skipped",
                        imageName.c_str(), layoutName.c_str());
            continue;
        }
        ApplyNodePropertiesWithAnchorFromJson(node, itemObj["transformation"]);
        // The position must already be applied, because the z-order comes from it. A node at y 100
        // gets -100 and one at y 350.7 gets -350, so the one lower on the map is drawn in front.
        mpMapNode->addChild(node, -static_cast<int>(node->getPositionY()));
        const int removeGroupId = itemObj["removeGroupId"].GetInt();
        const int unlockGroupId = intOr(itemObj, "unlockGroupId", -1);
        if (removeGroupId != -1)
            mmItemsByRemoveGroup.emplace(removeGroupId, node);
        if (unlockGroupId != -1)
        {
            mmItemsByUnlockGroup.emplace(unlockGroupId, node);
            // Hidden in two ways, so whatever reveals the item later has to restore both the
            // opacity and the visibility.
            node->setOpacity(0);
            node->setVisible(false);
        }
        // Overwritten by each item that could be made, so the last one in the layout becomes the
        // background. The order of the items in the file therefore matters, and skipped items do
        // not count.
        background = node;
    }
    if (background != nullptr)
    {
        // Replaces the z-order derived from y, which puts the background behind everything else,
        // and the anchor taken from the layout. The map node is anchored at its middle, so the
        // size it takes here also decides where the origin of its children falls on the screen.
        background->setLocalZOrder(INT_MIN);
        background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpMapNode->setContentSize(background->getContentSize());
    }

    const rapidjson::Value& aParticles = root["particles"];
    // Unlike spots and items, this section may be absent.
    if (aParticles.IsArray())
    {
        for (const rapidjson::Value& particle : aParticles.GetArray())
        {
            const LayoutJsonView particleObj(particle);
            ENGINE_ASSERT(particleObj["particleName"].IsString() && particleObj["removeGroupId"].IsInt() &&
                          particleObj["transformation"].IsObject());
            const std::string name = particleObj["particleName"].GetString();
            MRWParticle* system = CreateCachedParticle(GetParticleTemplateCache(), "Particles/" + name);
            if (system == nullptr)
            {
                engine::log("VillageScene: the particles \"%s\" of \"Villages/%s\" cannot be made; skipped",
                            name.c_str(), layoutName.c_str());
                continue;
            }
            // Particle systems are ordered by y like the items and share their group maps, so a
            // lookup by group can return either kind of node. They never become the background.
            ApplyParticlePropertiesFromJson(system, particleObj["transformation"]);
            mpMapNode->addChild(system, -static_cast<int>(system->getPositionY()));
            const int removeGroupId = particleObj["removeGroupId"].GetInt();
            const int unlockGroupId = intOr(particleObj, "unlockGroupId", -1);
            if (removeGroupId != -1)
                mmItemsByRemoveGroup.emplace(removeGroupId, system);
            if (unlockGroupId != -1)
                mmItemsByUnlockGroup.emplace(unlockGroupId, system);
        }
    }

    const rapidjson::Value& aPaths = root["paths"];
    ENGINE_ASSERT(aPaths.IsArray());
    for (const rapidjson::Value& path : aPaths.GetArray())
    {
        const LayoutJsonView pathObj(path);
        ENGINE_ASSERT(pathObj["id"].IsInt() && pathObj["path"].IsArray() && pathObj["oppositePath"].IsArray());
        auto* forward = new MapPath(pathObj["path"], pathObj["id"].GetInt(), false);
        auto* opposite = new MapPath(pathObj["oppositePath"], pathObj["id"].GetInt(), true);
        // Each entry adds its forward path and then its opposite, so entry 2 sits at indexes 4 and
        // 5. The enabled list holds the same pointers but skips disabled entries, so an index into
        // one list does not fit the other: with entry 0 disabled, entry 1 starts at 2 here and at
        // 0 there.
        mvPaths.push_back(forward);
        mvPaths.push_back(opposite);
        if (enabledFlag(pathObj))
        {
            mvEnabledPaths.push_back(forward);
            mvEnabledPaths.push_back(opposite);
        }
    }

    // Streams and trails: several edge lists, each ending a sub-path.
    const auto readSubPaths = [](const rapidjson::Value& list, std::vector<MapPath*>& all, std::vector<MapPath*>& enabled) {
        for (const rapidjson::Value& entry : list.GetArray())
        {
            const LayoutJsonView streamObj(entry);
            ENGINE_ASSERT(streamObj["id"].IsInt() && streamObj["paths"].IsArray());
            auto* path = new MapPath(streamObj["id"].GetInt(), false);
            // Registered before its edges are read, so disabled paths and paths without edges are
            // in the full list too.
            all.push_back(path);
            for (const rapidjson::Value& edges : streamObj["paths"].GetArray())
            {
                path->addEdges(edges);
                // With lists of 3 and 2 edges, the edges at indexes 2 and 4 get the mark. The test
                // guards back, which needs at least one edge, when the first list is empty.
                if (!path->mvEdges.empty())
                    path->mvEdges.back().mbSubPathEnd = true;
            }
            if (enabledFlag(streamObj))
                enabled.push_back(path);
        }
    };
    const rapidjson::Value& aStreams = root["streams"];
    ENGINE_ASSERT(aStreams.IsArray());
    readSubPaths(aStreams, mvStreams, mvEnabledStreams);
    const rapidjson::Value& aTrails = root["trails"];
    // Trails are optional, while streams must be present, if only as an empty array.
    if (aTrails.IsArray())
        readSubPaths(aTrails, mvTrails, mvEnabledTrails);

    const rapidjson::Value& aCaravans = root["caravans"];
    ENGINE_ASSERT(aCaravans.IsArray());
    ENGINE_ASSERT(aCaravans.Size() <= 1);
    if (!aCaravans.Empty())
    {
        const LayoutJsonView caravan(aCaravans[0]);
        const LayoutJsonView transformation(caravan["transformation"]);
        ENGINE_ASSERT(transformation["x"].IsNumber() && transformation["y"].IsNumber());
        mCaravanPosition = engine::Vec2(transformation["x"].GetFloat(), transformation["y"].GetFloat());
    }

    const rapidjson::Value& aBounds = root["bounds"];
    ENGINE_ASSERT(aBounds.IsArray());
    ENGINE_ASSERT(aBounds.Size() <= 1);
    if (!aBounds.Empty())
    {
        const LayoutJsonView bounds(aBounds[0]);
        const LayoutJsonView transformation(bounds["transformation"]);
        ENGINE_ASSERT(transformation["width"].IsNumber() && transformation["height"].IsNumber() &&
                      transformation["x"].IsNumber() && transformation["y"].IsNumber());
        const engine::Size size(transformation["width"].GetFloat(), transformation["height"].GetFloat());
        // The layout gives the middle of the bounds, while the scroll layer is handed a corner. A
        // middle of (500, 400) with size 1000 by 800 gives the corner (0, 0).
        const engine::Vec2 centre(transformation["x"].GetFloat(), transformation["y"].GetFloat());
        // A layout drawn for a narrower screen is scaled up until it covers this one, rather than
        // leaving black bars beside it.
        const engine::Size visible = director->getVisibleSize();
        // The larger ratio wins so that both directions are covered, and the floor of 1 means the
        // map is never shrunk. A 1200 by 800 window over bounds of 1000 by 1000 gives 1.2 and 0.8,
        // so the scale is 1.2. The size test avoids a division by zero.
        if (size.width > 0 && size.height > 0)
            mpMapNode->setScale(std::max(1.0f, std::max(visible.width / size.width, visible.height / size.height)));
        // A map taller than the window loses most of what does not fit at the top, under the top
        // bar, and only a little of its sea at the bottom: the bottom bar then lies over the
        // water and the shore, not over the buildings.
        mpScrollLayer->SetBounds(centre - engine::Vec2(size.width / 2.0f, size.height / 2.0f), size);
        mpScrollLayer->RestOnBottomEdge(0.2f);
    }

    // A zero position stands for no caravan in the layout, so a caravan placed at exactly (0, 0)
    // is treated the same way.
    if (mCaravanPosition == engine::Vec2::ZERO)
    {
        mbCaravanOnPath = true;
        miCaravanEdgeIndex = -1;
        // There is no break, so the last rightward path is taken: with rightward paths at 0 and 4,
        // the index becomes 4. The edge index of -1 tells that no edge was chosen.
        for (std::size_t i = 0; i < mvPaths.size(); ++i)
            if (isRightward(mvPaths[i]))
                miCaravanPathIndex = static_cast<int>(i);
        return;
    }

    // These defaults hold if no rightward path or trail has an edge.
    miCaravanPathIndex = 0;
    miCaravanEdgeIndex = 0;
    mbCaravanOnPath = true;
    const MapPath::Edge* chosen = nullptr;
    float nearest = 0.0f;
    // Both calls share the chosen edge and its distance, so the second list has to beat the best
    // of the first. Squared distances are enough for comparing: an offset of (3, 4) counts as 25.
    const auto consider = [&](const std::vector<MapPath*>& list, bool onPath) {
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            if (!isRightward(list[i]))
                continue;
            for (std::size_t e = 0; e < list[i]->mvEdges.size(); ++e)
            {
                const MapPath::Edge& edge = list[i]->mvEdges[e];
                // The middle of the straight line between the ends stands in for the curve; the
                // control point is ignored until the final progress is computed.
                const engine::Vec2 middle = (edge.mStart + edge.mEnd) * 0.5f;
                const engine::Vec2 offset = middle - mCaravanPosition;
                const float distance = offset.x * offset.x + offset.y * offset.y;
                if (chosen == nullptr || distance < nearest)
                {
                    // Points into the path's own edge vector, so no edges may be added or removed
                    // before its last use below.
                    chosen = &edge;
                    nearest = distance;
                    // This index refers to the paths or to the trails depending on
                    // mbCaravanOnPath, so the three values must be updated together.
                    miCaravanPathIndex = static_cast<int>(i);
                    miCaravanEdgeIndex = static_cast<int>(e);
                    mbCaravanOnPath = onPath;
                }
            }
        }
    };
    consider(mvPaths, true);
    // Trails come second and the comparison is strict, so at equal distance the path keeps the
    // caravan.
    consider(mvTrails, false);
    if (mpVillageDefinition != nullptr)
        mpVillageDefinition->mbCaravanOnPath = mbCaravanOnPath;
    // Turns the layout position into a parameter along the chosen curve, this time using its
    // control point. Without a chosen edge the progress keeps its earlier value.
    if (chosen != nullptr)
        mfCaravanEdgeProgress =
            GetClosestQuadraticBezierParameter(chosen->mStart, chosen->mControl, chosen->mEnd, mCaravanPosition);
}
