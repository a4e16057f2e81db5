/*
 * Registers gallery screens that picture the village map's entities, either in a grid or on a
 * scrolling map. The grid screens gather borrowed pointers from Config, by entity type or by land,
 * and pass them to showGrid, which makes a graphic for each and adds it to the screen's scene. The
 * last screen builds its own map and two paths in code, then sets a caravan and a surfer on them.
 * Its paths have to outlive the movers, so a clean-up shares their ownership.
 */
#include "Gallery.h"

#include "Config/BaseEntity.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "Village/MapPath.h"
#include "Village/PathSurfer.h"
#include "Village/ScrollLayer.h"
#include "Village/VillageCaravan.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Lays the entities out in a grid that fills the screen, each picture scaled down to its cell
// and standing on the cell's bottom edge, as on a spot.
void showGrid(gallery::Screen& screen, std::vector<const BaseEntity*> entities)
{
    // The list is the function's own copy, so sorting leaves the caller's order alone. Ids decide
    // the cells, so lists joined by a caller, such as workers and tools, are mixed by id.
    std::sort(entities.begin(), entities.end(),
              [](const BaseEntity* a, const BaseEntity* b) { return a->miId < b->miId; });
    const int count = static_cast<int>(entities.size());
    // Picks columns so that cells come out roughly square: 12 entities on 1024 by 768 give sqrt(12
    // * 1024 / 768) = 4 columns, then (12 + 3) / 4 = 3 rows of 256 by 256. An empty list still
    // gets one column and one row, which keeps the divisions below from dividing by zero.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(count * screen.width / screen.height))));
    const int rows = std::max(1, (count + columns - 1) / columns);
    const float cellWidth = screen.width / static_cast<float>(columns);
    const float cellHeight = screen.height / static_cast<float>(rows);
    const Config* config = Config::GetInstance();
    for (int i = 0; i < count; ++i)
    {
        EntityGraphicalRepresentation* graphic = config->CreateEntityGraphicalRepresentation(entities[i], true);
        // The skipped entity's cell stays empty, because the cell comes from i and not from the
        // number of pictures added.
        if (graphic == nullptr)
            continue;
        const engine::Size& size = graphic->getContentSize();
        // The 1.0 cap means small pictures are never enlarged, and a size below 1 counts as 1 to
        // avoid dividing by zero. In a 256 by 256 cell a 512 by 256 picture gets min(1, 0.45, 0.9)
        // = 0.45.
        const float scale = std::min({1.0f, 0.9f * cellWidth / std::max(size.width, 1.0f),
                                      0.9f * cellHeight / std::max(size.height, 1.0f)});
        graphic->setScale(scale);
        const int column = i % columns;
        const int row = i / columns;
        // Row 0 is the top row although y grows upwards. With three rows on a height of 768 its
        // cells begin at 512, and the 5% margin puts the picture at 524.8.
        graphic->setPosition(cellWidth * (static_cast<float>(column) + 0.5f),
                             screen.height - cellHeight * static_cast<float>(row + 1) + 0.05f * cellHeight);
        screen.scene->addChild(graphic);
    }
}

// The pointers stay owned by Config's definitions and are good only as long as those are.
std::vector<const BaseEntity*> entitiesOfType(int type)
{
    std::vector<const BaseEntity*> found;
    for (const auto& entry : Config::GetInstance()->GetEntityDefinitions())
        if (static_cast<int>(entry.second->GetEntityType()) == type)
            found.push_back(entry.second.get());
    return found;
}

} // namespace

GALLERY_SCREEN("village map", "buildings")
{
    showGrid(screen, entitiesOfType(1));
}

GALLERY_SCREEN("village map", "workers and tools")
{
    std::vector<const BaseEntity*> entities = entitiesOfType(2);
    const std::vector<const BaseEntity*> tools = entitiesOfType(3);
    entities.insert(entities.end(), tools.begin(), tools.end());
    showGrid(screen, entities);
}

GALLERY_SCREEN("village map", "castle")
{
    std::vector<const BaseEntity*> castles;
    // A land without a list leaves castles empty, and the grid then draws nothing. The copy is
    // needed because a vector of derived pointers does not convert to a vector of base pointers.
    if (const std::vector<CastleEntityDefinition*>* land = Config::GetInstance()->GetCastleEntitiesOfLand(1))
        castles.assign(land->begin(), land->end());
    showGrid(screen, castles);
}

GALLERY_SCREEN("village map", "caravan waiting, surfer riding")
{
    // A map twice the screen on a scroll layer, with a road for the caravan and a stream with a
    // gap for the surfer.
    engine::Node* map = engine::Node::create();
    map->setContentSize(engine::Size(screen.width * 2, screen.height * 2));
    ScrollLayer* layer = ScrollLayer::create(map);
    screen.scene->addChild(layer);
    layer->scrollToCenterOnPoint(engine::Vec2(screen.width, screen.height), 0.01f);

    // Shared pointers let the clean-up below keep the paths after this function returns; the
    // movers get only the plain pointer.
    auto road = std::make_shared<MapPath>(1, false);
    const float y = screen.height * 0.8f;
    for (int i = 0; i < 4; ++i)
    {
        MapPath::Edge edge;
        // Edges join end to end: edge 0 stops at 0.8 of the screen width, where edge 1 starts.
        edge.mStart = engine::Vec2(screen.width * (0.5f + 0.3f * i), y);
        edge.mControl = engine::Vec2(screen.width * (0.65f + 0.3f * i), y + 40);
        edge.mEnd = engine::Vec2(screen.width * (0.8f + 0.3f * i), y);
        road->mvEdges.push_back(edge);
    }
    VillageCaravan* caravan = VillageCaravan::create();
    map->addChild(caravan);
    caravan->placeOnPath(road.get(), 1, 0.5f);

    auto stream = std::make_shared<MapPath>(2, false);
    const float river = screen.height * 1.2f;
    MapPath::Edge first;
    first.mStart = engine::Vec2(screen.width * 0.6f, river);
    first.mControl = engine::Vec2(screen.width * 0.9f, river + 30);
    first.mEnd = engine::Vec2(screen.width * 1.2f, river);
    MapPath::Edge second = first;
    // The start is set first because the other two points are measured from it. On a 1000-point
    // screen the first edge ends at 1200 and this one runs from 1230 to 1430, leaving a 30-point
    // gap.
    second.mStart = first.mEnd + engine::Vec2(30, 0);
    second.mControl = second.mStart + engine::Vec2(100, -30);
    second.mEnd = second.mStart + engine::Vec2(200, 0);
    stream->mvEdges = {first, second};
    PathSurfer* surfer = PathSurfer::create();
    map->addChild(surfer);
    surfer->giveJob(stream.get(), 0);
    // The movers keep plain pointers: the paths live until the picture is taken.
    screen.cleanUps.push_back([road, stream, map] { map->removeAllChildren(); });
    screen.settle = 1.0f;
}
