/*
 * Declares a popup that lets the player combine a crest with a left and a right colour. Each of
 * the three choices has its own table view, fed by a data source the popup owns, while the tables,
 * toggles and buttons are held as plain pointers that start null. Table touches arrive through the
 * delegate callbacks, with separate private handlers for the colour tables and the crest table,
 * and game events arrive through HandleEvent.
 */
#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

#include "extension/TableViewDelegate.h"

#include <memory>

namespace engine {
// Pointers to these types need no more than a declaration. TableViewDelegate is included in full
// because it is a base class.
class EventListenerTouchOneByOne;
class Menu;
namespace extension {
class TableView;
class TableViewDataSource;
}
}

class CoatOfArms;
class ColorDataSource;
class EntityBubble;
class FingerPointer;
class IconDataSource;
class KVButton;
class MRWToggle;

// The crest chooser (popup type 23): the kingdom's symbol among all crests and its left and
// right colours, shown at once on a preview. Done stores the choice in the profile, random rolls
// one, locked crests explain how they are won; nothing is paid here.
class CoatOfArmsPopup : public KVPopup, public engine::extension::TableViewDelegate, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeCoatOfArms;
    static constexpr int kCellsPerRow = 6;
    static constexpr int kPageSound = 87;
    static constexpr int kBubbleActionTag = 111;
    static constexpr float kBubbleSeconds = 3.0f;

    static CoatOfArmsPopup* create(KVScene* scene);
    static void Register();
    // The text key of a crest's unlock kind; empty for a kind without one.
    static const char* UnlockTextKey(int unlockKind);
    // Has to be defined where ColorDataSource and IconDataSource are complete types, because the
    // unique_ptr members delete them there and this header only forward-declares both.
    ~CoatOfArmsPopup() override;

    void SetInteractive(bool interactive) override;
    // Accepts every touch without looking at its position.
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return true; }
    void onTouchMoved();

    void ShowSymbolPage();
    void ShowLeftColorPage();
    void ShowRightColorPage();
    void OnDoneClicked();
    void OnRandomClicked();
    void OpenColorOffer();
    void ShowRandomButtonPointer();
    void HideRandomButtonPointer();

    // One delegate serves several tables, so the table argument tells which list the cell belongs
    // to.
    void tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                          const engine::Vec2& point) override;
    void tableCellHighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                            const engine::Vec2& point) override;
    void tableCellUnhighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                              const engine::Vec2& point) override;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    // The source getters lend their pointers: the popup keeps ownership, so a caller must neither
    // delete one nor hold it after the popup is gone.
    ColorDataSource* GetLeftSource() const { return mpLeftColorSource.get(); }
    ColorDataSource* GetRightSource() const { return mpRightColorSource.get(); }
    IconDataSource* GetCrestSource() const { return mpCrestSource.get(); }
    engine::extension::TableView* GetLeftTable() const { return mpLeftColorTable; }
    engine::extension::TableView* GetRightTable() const { return mpRightColorTable; }
    engine::extension::TableView* GetCrestTable() const { return mpCrestTable; }
    CoatOfArms* GetPreview() const { return mpPreview; }
    EntityBubble* GetLockedCrestBubble() const { return mpLockedCrestBubble; }
    KVButton* GetDoneButton() const { return mpDoneButton; }
    KVButton* GetRandomButton() const { return mpRandomButton; }

private:
    // Private, so outside code has to go through create().
    explicit CoatOfArmsPopup(KVScene* scene);
    bool init() override;
    engine::Node* CreateHeader();
    engine::extension::TableView* CreateTable(engine::extension::TableViewDataSource* source, const engine::Vec2& position);
    void ShowPage(MRWToggle* toggle, engine::extension::TableView* table);
    void TouchColorTable(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                         const engine::Vec2& point);
    void TouchCrestTable(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                         const engine::Vec2& point);
    void RemoveLockedCrestBubble();

    // The two colour lists need separate sources because the selected colour is stored in the
    // source, and left and right may differ. Members are destroyed after the destructor body but
    // before the base classes, so a child table still alive at that point must not reach for its
    // source.
    std::unique_ptr<ColorDataSource> mpLeftColorSource;
    std::unique_ptr<ColorDataSource> mpRightColorSource;
    std::unique_ptr<IconDataSource> mpCrestSource;
    // Children of the tree.
    CoatOfArms* mpPreview = nullptr;
    MRWToggle* mpSymbolToggle = nullptr;
    MRWToggle* mpLeftColorToggle = nullptr;
    MRWToggle* mpRightColorToggle = nullptr;
    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr; // the dispatcher's
    engine::extension::TableView* mpLeftColorTable = nullptr;
    engine::extension::TableView* mpRightColorTable = nullptr;
    engine::extension::TableView* mpCrestTable = nullptr;
    KVButton* mpDoneButton = nullptr;
    KVButton* mpRandomButton = nullptr;
    FingerPointer* mpFingerPointer = nullptr;
    // Null until a bubble is assigned, so users of GetLockedCrestBubble() have to check it.
    EntityBubble* mpLockedCrestBubble = nullptr;
    engine::Menu* mpMenu = nullptr;
};
