/*
 * Fills one book page with rows, once, from a server record. create runs init, which sets up the
 * page and its title, stores the two callbacks and adds the text lines; buttons and collections
 * follow only when the coat of arms callback is set. Level titles and collections are read from
 * Config, and without it the page simply goes without them.
 */
#include "Almanac/KingdomStatisticsTab.h"

#include "Almanac/CollectionCell.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/KingdomLevelDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Online/ServerKingdomData.h"
#include "UI/KVButton.h"

#include "scene/Menu.h"
#include "text/Label.h"

#include <algorithm>
#include <vector>

namespace {

const engine::Color3B kTextColour(87, 58, 36);
constexpr float kButtonRowHeight = 64.0f;

// A negative count reads as 0: 12 gives the key's text and "12", -3 the same text and "0".
std::string countLine(const char* key, int count)
{
    return LocalisationManager::Localised(key) + " " + std::to_string(count < 0 ? 0 : count);
}

} // namespace

KingdomStatisticsTab* KingdomStatisticsTab::create(const engine::Size& size, const ServerKingdomData& record,
                                                   std::function<void()> openCoatOfArms,
                                                   std::function<void()> paintCastle)
{
    auto* tab = new KingdomStatisticsTab();
    if (!tab->init(size, record, std::move(openCoatOfArms), std::move(paintCastle)))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

std::string KingdomStatisticsTab::KingdomIsText(int kingdomLevel)
{
    std::string text = LocalisationManager::Localised("kingdom_is");
    const Config* config = Config::GetInstance();
    const KingdomLevelDefinition* level = config != nullptr ? config->GetKingdomLevelDefinition(kingdomLevel) : nullptr;
    // An empty title key is treated like an unknown level, so no trailing space is left behind.
    if (level != nullptr && !level->msTitleKey.empty())
        text += " " + LocalisationManager::Localised(level->msTitleKey);
    return text;
}

bool KingdomStatisticsTab::init(const engine::Size& size, const ServerKingdomData& record,
                                std::function<void()> openCoatOfArms, std::function<void()> paintCastle)
{
    const std::string title = record.KingdomName.empty() ? LocalisationManager::Localised("default_kingdom_name")
                                                         : record.KingdomName;
    if (!initPage(size, title))
        return false;
    // Stored before any button is added: AddKingdomButtons tests mPaintCastle, and the button
    // lambdas call these members when pressed.
    mOpenCoatOfArms = std::move(openCoatOfArms);
    mPaintCastle = std::move(paintCastle);
    AddLine(KingdomIsText(record.KingdomLevel), 3);
    AddLine(countLine("id_lvl", record.Level) + "    " + countLine("alm_villages", record.VillagesCount), 2);
    AddLine(countLine("alm_buildings", record.BuildingsCount) + "    " + countLine("alm_workers", record.WorkersCount), 2);
    if (mOpenCoatOfArms)
    {
        AddKingdomButtons();
        AddMuseum();
    }
    return true;
}

// The label wraps at the row width less 24, leaving 12 free on either side, and the row takes the
// wrapped height plus 4. On a row 600 wide the text gets 576, and a label 40 high makes a row of
// 44.
void KingdomStatisticsTab::AddLine(const std::string& text, int style)
{
    engine::Label* label = LocalisationManager::MakeLabel(text, style, engine::TextHAlignment::LEFT,
                                                          static_cast<unsigned int>(GetRowWidth() - 24));
    label->setColor(kTextColour);
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(GetRowWidth(), label->getContentSize().height + 4));
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setPosition(engine::Vec2(12, 2));
    row->addChild(label);
    AddRow(row);
}

void KingdomStatisticsTab::AddMuseum()
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    // Sorts a copy of the pointers, so the table in Config keeps its own sequence. Equal orders
    // stay as the table has them: 2, 1, 2 becomes 1, the first 2, the second 2.
    std::vector<const CollectionDefinition*> collections(config->GetCollectionDefinitions().begin(),
                                                         config->GetCollectionDefinitions().end());
    std::stable_sort(collections.begin(), collections.end(),
                     [](const CollectionDefinition* a, const CollectionDefinition* b) { return a->GetOrder() < b->GetOrder(); });
    if (!collections.empty())
        AddLine(LocalisationManager::Localised("h_collection"), 3);
    for (const CollectionDefinition* collection : collections)
        AddRow(CollectionCell::create(collection, GetRowWidth()));
}

void KingdomStatisticsTab::AddKingdomButtons()
{
    // Reached only with mOpenCoatOfArms set; calling an empty std::function would throw.
    AddButtonRow("coat_icon_01.png", "coat_of_arms_h", [this] { mOpenCoatOfArms(); });
    if (mPaintCastle)
        AddButtonRow("paint_icon.png", "t_paint", [this] { mPaintCastle(); });
}

void KingdomStatisticsTab::AddButtonRow(const char* icon, const char* textKey, std::function<void()> pressed)
{
    // The qualified name picks the base class's method, which the one here hides.
    AlmanacPage::AddButtonRow(kButtonRowHeight, icon, LocalisationManager::Localised(textKey), std::move(pressed));
}
