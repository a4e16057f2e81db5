/*
 * Lets the player put together a coat of arms from a crest and two background colours, with a live
 * preview. Three tables share one spot, and ShowPage makes one visible together with its toggle.
 * The current picks live in the data sources: touches and the random button write them there and
 * into the preview, and OnDoneClicked copies them to the profile, saves and announces the change.
 * Locked crests bring up a short hint, while the add cell of a colour table opens an offer; when a
 * purchase is reported, HandleEvent refills the colour tables.
 */
#include "Popups/CoatOfArmsPopup.h"

#include "Popups/ColorDataSource.h"
#include "Popups/ColorTableCell.h"
#include "Popups/ColorTableRow.h"
#include "Popups/IconDataSource.h"
#include "Popups/IconTableCell.h"
#include "Popups/IconTableRow.h"
#include "Popups/PopupHelpers.h"

#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Config/InAppDefinition.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/CoatOfArms.h"
#include "UI/EntityBubble.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/MRWToggle.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "extension/TableView.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <any>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The popup is the background plus kInset on every side: 479 + 2 * 19 = 517 and 505 + 2 * 19 =
// 543. Change the three together.
const engine::Size kPopupSize(517, 543);
constexpr float kInset = 19.0f;
const engine::Size kBackgroundSize(479, 505);
const engine::Size kTableSize(473, 217);
// Height kept free under the tables, counted from the background's lower edge; the bottom buttons
// are placed at 48 inside it.
constexpr float kTableAbove = 90.0f;
constexpr float kBox = 115.0f;
constexpr float kBoxGap = 10.0f;
// With the square box and the gap this makes a header of 115 + 10 + 324 = 449, leaving 15 on
// either side of the 479 wide background.
constexpr float kRightBoxWidth = 324.0f;
constexpr float kToggleGroupWidth = 305.0f;
constexpr float kButtonsY = 48.0f;
const engine::Color3B kTitleColour(243, 231, 217);
const char kOfferSource[] = "paint popup";
constexpr int kColourBundleEffect = 1;

// Read anew on each call, so a call after a purchase picks up newly unlocked colours. Without a
// config the list is empty.
std::vector<const ColorDefinition*> crestColours()
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetUnlockedCoatColors() : std::vector<const ColorDefinition*>();
}

// Clamps each channel before narrowing it to a byte: -5 becomes 0 and 300 becomes 255, where a
// plain cast would wrap around.
engine::Color3B fromArray(const std::array<int, 3>& rgb)
{
    const auto channel = [](int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); };
    return engine::Color3B(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

std::array<int, 3> toArray(const engine::Color3B& colour)
{
    return {colour.r, colour.g, colour.b};
}

// floor(u (n - 1) + 0.5) with u from the seeded rand().
std::size_t randomIndex(std::size_t count)
{
    // The divisor is one more than a 31-bit rand() can return, so u stays below 1 and the index
    // never passes the last element. With four elements u = 0.5 gives floor(2.0) = 2; the first
    // and last are half as likely as the inner ones. The count must be at least 1, as count - 1 is
    // unsigned and would wrap; both callers check for an empty list.
    const double u = static_cast<double>(std::rand()) / 2147483648.0;
    return static_cast<std::size_t>(std::floor(u * static_cast<double>(count - 1) + 0.5));
}

} // namespace

void CoatOfArmsPopup::Register()
{
    KVPopupFactory::SetCreateFunction("CoatOfArmsPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)));
    });
}

// Kinds outside 1 to 4 give an empty key, which TouchCrestTable recognises by its first character
// and turns into an empty hint text instead of looking it up.
const char* CoatOfArmsPopup::UnlockTextKey(int unlockKind)
{
    switch (unlockKind)
    {
    case 1: return "coat_level";
    case 2: return "coat_achievement";
    case 3: return "coat_puzzle";
    case 4: return "coat_iap";
    default: return "";
    }
}

CoatOfArmsPopup* CoatOfArmsPopup::create(KVScene* scene)
{
    auto* popup = new CoatOfArmsPopup(scene);
    return Created(popup, popup->init());
}

CoatOfArmsPopup::CoatOfArmsPopup(KVScene* scene) : KVPopup(scene, kType)
{
    // A static member that all colour sources share. It is set here so that it holds before init
    // creates the sources and loads the tables.
    ColorDataSource::miCellsPerRow = kCellsPerRow;
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
}

// The sources are members and are destroyed before the base class destructor runs, so a table
// still alive by then must no longer point to them or to this popup as its delegate. The listener
// is removed because its callbacks capture this.
CoatOfArmsPopup::~CoatOfArmsPopup()
{
    for (engine::extension::TableView* table : {mpLeftColorTable, mpRightColorTable, mpCrestTable})
        if (table != nullptr)
        {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    if (mpTouchListener != nullptr)
        if (engine::Director* director = engine::Director::getInstance())
            director->getEventDispatcher()->removeListener(mpTouchListener);
}

// Builds from the outside in. The sources must get their selection before CreateTable, which loads
// its cells at once, and ShowSymbolPage comes last because it needs the toggles and all the
// tables.
bool CoatOfArmsPopup::init()
{
    if (!KVPopup::init())
        return false;
    if (engine::Director* director = engine::Director::getInstance())
    {
        mpTouchListener = engine::EventListenerTouchOneByOne::create();
        // A touch that onTouchBegan accepts is consumed, so it does not go on to listeners behind
        // the popup.
        mpTouchListener->setConsumesTouches(true);
        mpTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
        mpTouchListener->onTouchMoved = [this](engine::Touch*, engine::Event*) { onTouchMoved(); };
        director->getEventDispatcher()->addListenerForNode(mpTouchListener, this);
    }
    setContentSize(kPopupSize);
    if (KVScale9Node* panel = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kPopupSize))
        addChild(panel);
    KVGUIBackground* background = KVGUIBackground::create(kBackgroundSize, true);
    if (background == nullptr)
        return false;
    background->setPosition(kInset, kInset);
    addChild(background, 1);
    // Works out as (19, 109) in the popup's space. The backdrop and all three tables use this
    // position.
    const engine::Vec2 tablePosition(kInset, kInset + kTableAbove);
    if (engine::Sprite* backdrop = popuphelpers::StretchedSprite("tile_03_03.png", kTableSize))
    {
        backdrop->setPosition(tablePosition);
        addChild(backdrop, 2);
    }
    const KVScaleBar* strip = background->GetTopRow();
    // If the background has no top row the height counts as 0, and the title is then centred on
    // the background's upper edge.
    const float stripHeight = strip != nullptr ? strip->getContentSize().height : 0.0f;
    engine::Label* title = popuphelpers::Label(popuphelpers::Text("coat_of_arms_h"), 7, 0);
    title->setColor(kTitleColour);
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    title->setPosition(kBackgroundSize.width / 2, kBackgroundSize.height - stripHeight / 2);
    background->addChild(title, 2);

    engine::Node* header = CreateHeader();
    header->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Centred in the room between the title bar and the tables.
    const float middleTop = kInset + kBackgroundSize.height - stripHeight;
    // With a top row 40 high the free room reaches from the tables' top at 109 + 217 = 326 up to
    // 524 - 40 = 484, so the header is centred at 405.
    header->setPosition(kInset + kBackgroundSize.width / 2, (middleTop + tablePosition.y + kTableSize.height) / 2);
    addChild(header, 2);

    const Profile* profile = Profile::GetInstance();
    // Each half of the shield has a source of its own, so the two colour pages show the same
    // colours but keep separate selections.
    mpLeftColorSource = std::make_unique<ColorDataSource>(crestColours(), true);
    mpRightColorSource = std::make_unique<ColorDataSource>(crestColours(), true);
    mpCrestSource = std::make_unique<IconDataSource>();
    if (profile != nullptr)
    {
        // Starts from the saved coat of arms, so pressing Done without touching anything writes
        // back the same crest and, for channels within 0 to 255, the same colours.
        mpLeftColorSource->mcSelectedColor = fromArray(profile->CoatLeftColor);
        mpRightColorSource->mcSelectedColor = fromArray(profile->CoatRightColor);
        mpCrestSource->mpSelectedCrest = profile->CurrentCrest;
    }
    mpLeftColorTable = CreateTable(mpLeftColorSource.get(), tablePosition);
    mpRightColorTable = CreateTable(mpRightColorSource.get(), tablePosition);
    mpCrestTable = CreateTable(mpCrestSource.get(), tablePosition);

    mpMenu = engine::Menu::create();
    mpMenu->setPosition(engine::Vec2(0, 0));
    background->addChild(mpMenu, INT_MAX);
    mpDoneButton = KVButton::create(2, "", popuphelpers::Text("lm_done"), nullptr, 0);
    if (mpDoneButton != nullptr)
    {
        mpDoneButton->SetCallbackWithSound([this](engine::Ref*) { OnDoneClicked(); });
        mpDoneButton->setPosition(kBackgroundSize.width / 2, kButtonsY);
        mpMenu->addChild(mpDoneButton);
    }
    mpRandomButton = KVButton::create(2, "random_ico.png", "", nullptr, 0);
    if (mpRandomButton != nullptr)
    {
        mpRandomButton->SetCallbackWithSound([this](engine::Ref*) { OnRandomClicked(); });
        mpRandomButton->setAnchorPoint(engine::Vec2(1, 0.5f));
        mpRandomButton->setPosition(kBackgroundSize.width - 20, kButtonsY);
        mpMenu->addChild(mpRandomButton);
    }
    engine::Menu* closeMenu = engine::Menu::create();
    closeMenu->setPosition(engine::Vec2(0, 0));
    addChild(closeMenu, 10);
    if (KVButton* close = CreateCloseButton())
    {
        // Closes without writing the profile; the picks made in the sources are dropped with the
        // popup.
        close->SetCallbackWithSound([this](engine::Ref*) { ClosePopup(); });
        closeMenu->addChild(close);
    }
    // Uses the ordinary page switch, so opening the popup also plays the page sound.
    ShowSymbolPage();
    return true;
}

// Returns the header without a parent and sets mpPreview and the three toggle members on the way.
// The preview is optional, and every later use checks it for null.
engine::Node* CoatOfArmsPopup::CreateHeader()
{
    engine::Node* header = engine::Node::create();
    header->setContentSize(engine::Size(kBox + kBoxGap + kRightBoxWidth, kBox));
    if (KVScale9Node* left = KVScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", engine::Size(kBox, kBox)))
        header->addChild(left);
    mpPreview = CoatOfArms::createWithStyle(CoatOfArms::kStyleCompact);
    if (mpPreview != nullptr)
    {
        mpPreview->setPosition(kBox / 2, kBox / 2);
        header->addChild(mpPreview, 1);
    }
    const float rightX = kBox + kBoxGap;
    if (KVScale9Node* right =
            KVScale9Node::create("tile_02_01.png", "tile_02_02.png", "tile_02_03.png", engine::Size(kRightBoxWidth, kBox)))
    {
        right->setPosition(rightX, 0);
        header->addChild(right);
    }
    engine::Menu* toggles = engine::Menu::create();
    toggles->setPosition(engine::Vec2(0, 0));
    header->addChild(toggles, 2);
    // Centres the toggle group in the right box: 125 + (324 - 305) / 2 = 134.5, with the next
    // toggles at 239.5 and 344.5.
    const float groupX = rightX + (kRightBoxWidth - kToggleGroupWidth) / 2;
    mpSymbolToggle = popuphelpers::PageToggle("coat_icon_01.png", [this] { ShowSymbolPage(); });
    mpLeftColorToggle = popuphelpers::PageToggle("coat_icon_02.png", [this] { ShowLeftColorPage(); });
    mpRightColorToggle = popuphelpers::PageToggle("coat_icon_03.png", [this] { ShowRightColorPage(); });
    float x = groupX;
    for (MRWToggle* toggle : {mpSymbolToggle, mpLeftColorToggle, mpRightColorToggle})
    {
        if (toggle != nullptr)
        {
            toggle->setAnchorPoint(engine::Vec2(0, 0.5f));
            toggle->setPosition(x, kBox / 2);
            toggles->addChild(toggle);
        }
        // Advances even for a toggle that could not be made, so the others keep their places.
        x += 105.0f;
    }
    return header;
}

// The source must be filled beforehand and has to outlive its use by the table, which is why the
// destructor detaches it. The table starts hidden until ShowPage picks it.
engine::extension::TableView* CoatOfArmsPopup::CreateTable(engine::extension::TableViewDataSource* source,
                                                           const engine::Vec2& position)
{
    engine::extension::TableView* table = engine::extension::TableView::create(source, kTableSize);
    table->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
    table->setDelegate(this);
    table->setPosition(position);
    table->setVisible(false);
    addChild(table, 3);
    table->reloadData();
    return table;
}

// Sets the state of every toggle, not just the touched one, so exactly the one passed in stays on;
// touching the active toggle again cannot leave the popup without a page.
void CoatOfArmsPopup::ShowPage(MRWToggle* toggle, engine::extension::TableView* table)
{
    for (MRWToggle* each : {mpSymbolToggle, mpLeftColorToggle, mpRightColorToggle})
        if (each != nullptr)
            each->SetToggled(each == toggle);
    for (engine::extension::TableView* each : {mpCrestTable, mpLeftColorTable, mpRightColorTable})
        if (each != nullptr)
            each->setVisible(each == table);
    SoundPlayHook::PlaySound(kPageSound, false, 0.0f, 1.0f);
}

void CoatOfArmsPopup::ShowSymbolPage()
{
    ShowPage(mpSymbolToggle, mpCrestTable);
}

void CoatOfArmsPopup::ShowLeftColorPage()
{
    ShowPage(mpLeftColorToggle, mpLeftColorTable);
}

void CoatOfArmsPopup::ShowRightColorPage()
{
    ShowPage(mpRightColorToggle, mpRightColorTable);
}

// Switches the popup's own listener; the menus and tables are not changed here.
void CoatOfArmsPopup::SetInteractive(bool interactive)
{
    if (mpTouchListener != nullptr)
        mpTouchListener->setEnabled(interactive);
}

// The point is compared with the cells' bounding boxes and must therefore be in the row's space.
// For crests the inner container shrinks rather than the cell, so the touch area keeps its size.
// Colour cells that are hidden do not react.
void CoatOfArmsPopup::tableCellHighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                                         const engine::Vec2& point)
{
    if (auto* row = dynamic_cast<IconTableRow*>(cell); row != nullptr && table == mpCrestTable)
        for (IconTableCell* each : row->mvCells)
            each->GetContainer()->setScale(each->getBoundingBox().containsPoint(point) ? 0.9f : 1.0f);
    if (auto* row = dynamic_cast<ColorTableRow*>(cell))
        for (ColorTableCell* each : row->mvCells)
            each->SetPressed(each->isVisible() && each->getBoundingBox().containsPoint(point));
}

// Resets the whole row whatever the point, since the finger may have left the cell it pressed.
void CoatOfArmsPopup::tableCellUnhighlight(engine::extension::TableView*, engine::extension::TableViewCell* cell,
                                           const engine::Vec2&)
{
    if (auto* row = dynamic_cast<IconTableRow*>(cell))
        for (IconTableCell* each : row->mvCells)
            each->GetContainer()->setScale(1.0f);
    if (auto* row = dynamic_cast<ColorTableRow*>(cell))
        for (ColorTableCell* each : row->mvCells)
            each->SetPressed(false);
}

void CoatOfArmsPopup::tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                                       const engine::Vec2& point)
{
    if (table == mpCrestTable)
        TouchCrestTable(table, cell, point);
    else if (table == mpLeftColorTable || table == mpRightColorTable)
        TouchColorTable(table, cell, point);
}

// A touch between the swatches ends here without sound or change. The add cell leads to the offer
// and keeps the current selection as it is.
void CoatOfArmsPopup::TouchColorTable(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                                      const engine::Vec2& point)
{
    auto* row = dynamic_cast<ColorTableRow*>(cell);
    ColorTableCell* swatch = row != nullptr ? row->CellAt(point) : nullptr;
    if (swatch == nullptr)
        return;
    if (swatch->ShowsAddButton())
    {
        OpenColorOffer();
    }
    else
    {
        // Clears the borders in all rows in use, because the former selection may be in a
        // different row from the new one.
        for (engine::extension::TableViewCell* shown : table->getCellsUsed())
            if (auto* shownRow = dynamic_cast<ColorTableRow*>(shown))
                shownRow->HideSelectionBorders();
        swatch->SetSelected(true);
        // One handler serves both halves: the table decides which source takes the colour and
        // which part of the preview is repainted.
        const bool left = table == mpLeftColorTable;
        (left ? mpLeftColorSource : mpRightColorSource)->mcSelectedColor = swatch->getColor();
        if (mpPreview != nullptr)
            if (engine::Sprite* half = left ? mpPreview->GetLeftBackground() : mpPreview->GetRightBackground())
                half->setColor(swatch->getColor());
    }
    SoundPlayHook::PlaySound(kPageSound, false, 0.0f, 1.0f);
}

// An unlocked crest becomes the selection, a locked one shows how it is unlocked, and an empty
// place does nothing. In the last two cases the old border has to come back.
void CoatOfArmsPopup::TouchCrestTable(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                                      const engine::Vec2& point)
{
    // Noted before the borders are cleared, as it could not be found afterwards. It stays null
    // when the selected crest is not in a row in use; then no border needs restoring, and the
    // selection in the source is untouched.
    IconTableCell* remembered = nullptr;
    for (engine::extension::TableViewCell* shown : table->getCellsUsed())
        if (auto* shownRow = dynamic_cast<IconTableRow*>(shown))
            for (IconTableCell* each : shownRow->mvCells)
                if (each->IsSelected())
                    remembered = each;
    for (engine::extension::TableViewCell* shown : table->getCellsUsed())
        if (auto* shownRow = dynamic_cast<IconTableRow*>(shown))
            shownRow->HideSelectionBorders();
    auto* row = dynamic_cast<IconTableRow*>(cell);
    IconTableCell* touched = row != nullptr ? row->CellAt(point) : nullptr;
    const CrestDefinition* crest = touched != nullptr ? touched->GetCrest() : nullptr;
    // A cell without a crest, or with a crest that has no picture, counts as empty and returns
    // before the sound.
    if (crest == nullptr || crest->msImageName.empty())
    {
        if (remembered != nullptr)
            remembered->SetSelected(true);
        return;
    }
    const Profile* profile = Profile::GetInstance();
    // Without a profile each crest is treated as locked.
    if (profile != nullptr && profile->IsCrestUnlocked(crest->miId))
    {
        touched->SetSelected(true);
        mpCrestSource->mpSelectedCrest = crest;
        if (mpPreview != nullptr)
            mpPreview->SetSymbol(crest->msImageName);
    }
    else
    {
        // Takes away an earlier hint together with its timer, so there is at most one of each.
        RemoveLockedCrestBubble();
        // The cell's lower left corner, measured against the table itself. For a cell 70 high,
        // hangs is true from 70 upwards and false at, say, 30, where less than one cell height is
        // left beneath it.
        const engine::Vec2 bottom = table->convertToNodeSpace(touched->convertToWorldSpace(engine::Vec2::ZERO));
        // Near the table's lower edge the hint stands above the crest, elsewhere it hangs below.
        const bool hangs = bottom.y >= touched->getContentSize().height;
        const char* key = UnlockTextKey(crest->miUnlockKind);
        mpLockedCrestBubble = EntityBubble::createWithTexts("", *key != '\0' ? popuphelpers::Text(key) : std::string(), hangs);
        if (mpLockedCrestBubble != nullptr)
        {
            const engine::Size size = touched->getContentSize();
            const engine::Vec2 local = hangs ? engine::Vec2(size.width / 2, size.height) : engine::Vec2(size.width / 2, size.height / 2);
            // The bubble is a child of the popup and not of the table, so its place is carried
            // over through world space.
            mpLockedCrestBubble->setPosition(convertToNodeSpace(touched->convertToWorldSpace(local)));
            addChild(mpLockedCrestBubble, INT_MAX);
            mpLockedCrestBubble->popIn();
            engine::Action* fade = engine::Sequence::create(engine::DelayTime::create(kBubbleSeconds),
                                                            engine::CallFunc::create([this] { RemoveLockedCrestBubble(); }));
            // The tag lets RemoveLockedCrestBubble stop the timer. Without that, the timer of a
            // replaced hint would take the next one away too early.
            fade->setTag(kBubbleActionTag);
            runAction(fade);
        }
        if (remembered != nullptr)
            remembered->SetSelected(true);
    }
    SoundPlayHook::PlaySound(kPageSound, false, 0.0f, 1.0f);
}

// May be called with no hint showing. The pointer is cleared as soon as the fade starts, so a
// second call does not touch the fading bubble again.
void CoatOfArmsPopup::RemoveLockedCrestBubble()
{
    stopActionByTag(kBubbleActionTag);
    if (mpLockedCrestBubble != nullptr)
    {
        mpLockedCrestBubble->fadeOutAndCleanup(true);
        mpLockedCrestBubble = nullptr;
    }
}

// Any drag dismisses the hint, which would otherwise stay in place while the crest scrolls away
// beneath it.
void CoatOfArmsPopup::onTouchMoved()
{
    RemoveLockedCrestBubble();
}

// Looks for a bundle with the colour effect in the profile and opens nothing if there is none.
void CoatOfArmsPopup::OpenColorOffer()
{
    const Profile* profile = Profile::GetInstance();
    const InAppDefinition* offer = profile != nullptr ? profile->FindBundleWithEffect(kColourBundleEffect) : nullptr;
    if (offer != nullptr)
        postEvent("MRWEventBuyMoreButtonPressed", kMRWEventShowInAppPopup, new ActionIntStringData(offer->GetId(), kOfferSource));
}

// The order matters: the profile is written and saved before the event goes out, so whoever
// handles it can read the new values. Without a scene nothing is stored and the popup stays as it
// is.
void CoatOfArmsPopup::OnDoneClicked()
{
    if (mpScene == nullptr)
        return;
    if (Profile* profile = Profile::GetInstance())
    {
        profile->CoatLeftColor = toArray(mpLeftColorSource->mcSelectedColor);
        profile->CoatRightColor = toArray(mpRightColorSource->mcSelectedColor);
        profile->CurrentCrest = mpCrestSource->mpSelectedCrest;
        profile->Save();
    }
    postEvent("ChangedCoatOfArms", kMRWEventChangedCoatOfArms);
    ClosePopup();
}

// Draws from unlocked crests and from the colours in the sources, which come from the unlocked
// list. The result goes to the sources and the preview; the profile fields are written by
// OnDoneClicked.
void CoatOfArmsPopup::OnRandomClicked()
{
    std::vector<const CrestDefinition*> unlocked;
    if (const Profile* profile = Profile::GetInstance())
        for (const CrestDefinition* crest : mpCrestSource->mvCrests)
            if (profile->IsCrestUnlocked(crest->miId))
                unlocked.push_back(crest);
    // With no profile or no unlocked crest the present symbol is kept; this also keeps an empty
    // list away from randomIndex.
    if (!unlocked.empty())
    {
        mpCrestSource->mpSelectedCrest = unlocked[randomIndex(unlocked.size())];
        // Rebuilds the rows so that the border moves to the drawn crest.
        mpCrestTable->reloadData();
        if (mpPreview != nullptr)
            mpPreview->SetSymbol(mpCrestSource->mpSelectedCrest->msImageName);
    }
    // Each half is drawn on its own, so both may end up with the same colour.
    for (const bool left : {true, false})
    {
        ColorDataSource* source = left ? mpLeftColorSource.get() : mpRightColorSource.get();
        if (source->mvColors.empty())
            continue;
        source->mcSelectedColor = source->mvColors[randomIndex(source->mvColors.size())]->mColor;
        (left ? mpLeftColorTable : mpRightColorTable)->reloadData();
        if (mpPreview != nullptr)
            if (engine::Sprite* half = left ? mpPreview->GetLeftBackground() : mpPreview->GetRightBackground())
                half->setColor(source->mcSelectedColor);
    }
    postEvent("ChangedCoatOfArms", kMRWEventChangedCoatOfArms);
}

// Creates the pointer on the first call and fades the same one in again afterwards;
// HideRandomButtonPointer fades it out but keeps it for that.
void CoatOfArmsPopup::ShowRandomButtonPointer()
{
    if (mpRandomButton == nullptr)
        return;
    if (mpFingerPointer != nullptr)
    {
        mpFingerPointer->FadeIn();
        return;
    }
    mpFingerPointer = FingerPointer::create(0, -40);
    if (mpFingerPointer == nullptr)
        return;
    // The spot lies at a tenth of the button's width and nine tenths of its height: for a button
    // of 100 by 50 that is (10, 45), near its upper left corner.
    const engine::Size size = mpRandomButton->getContentSize();
    mpFingerPointer->setPosition(convertToNodeSpace(mpRandomButton->convertToWorldSpace(
        engine::Vec2(size.width / 2 - 0.4f * size.width, size.height / 2 + 0.4f * size.height))));
    addChild(mpFingerPointer, INT_MAX);
}

void CoatOfArmsPopup::HideRandomButtonPointer()
{
    if (mpFingerPointer != nullptr)
        mpFingerPointer->FadeOut();
}

// Reacts to any completed purchase without checking which one it was, since fetching the unlocked
// colours again does no harm if nothing was added. Both sources get their list before the tables
// reload from them. The result is false in either case.
bool CoatOfArmsPopup::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() != kMRWEventInAppBought)
        return false;
    mpLeftColorSource->SetColors(crestColours());
    mpRightColorSource->SetColors(crestColours());
    mpLeftColorTable->reloadData();
    mpRightColorTable->reloadData();
    return false;
}

// HandleEvent filters on this same type, so a further event has to be added in both places.
void CoatOfArmsPopup::RegisterEvents()
{
    registerForEvent(this, kMRWEventInAppBought);
}
