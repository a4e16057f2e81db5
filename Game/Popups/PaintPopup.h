/*
 * Declares the paint popup, which is at once a popup, the delegate of its two colour tables and a
 * listener for purchase events. State is kept per part: a toggle, a data source and a table exist
 * together for a part that can be painted, and stay null otherwise. The worn colours are fixed
 * when the popup is created and serve as the baseline against which the sources' selected colours
 * are compared.
 */
#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

#include "extension/TableViewDelegate.h"
#include "text/Color3B.h"

#include <memory>

namespace engine {
class Label;
class Menu;
class Node;
namespace extension {
class TableView;
}
}

class BaseEntity;
class ColorDataSource;
class EntityGraphicalRepresentation;
class KVButton;
class MRWToggle;

// Repaints a building (popup type 12): a roof and a wall colour from the paint colours, the
// building shown in them, and a gold price. Paying only announces the two colours
// (kMRWEventBuildingPainted); the village or the kingdom map paints.
class PaintPopup : public KVPopup, public engine::extension::TableViewDelegate, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypePaint;
    // Written to a static of ColorDataSource by the constructor, before a table exists.
    static constexpr int kCellsPerRow = 5;
    static constexpr int kPageSound = 87;
    // The offer OpenColorOffer() tries first; kFallbackColourOffer is used when this one is
    // missing or unavailable.
    static constexpr int kColourOffer = 31;
    static constexpr int kFallbackColourOffer = 32;

    // Null without an entity.
    static PaintPopup* create(KVScene* scene, const BaseEntity* entity, const engine::Color3B& primary,
                              const engine::Color3B& secondary);
    // Makes the popup available to KVPopupFactory by name; it has to run before the factory is
    // asked for "PaintPopup::create".
    static void Register();
    ~PaintPopup() override;

    void SetInteractive(bool interactive) override;

    // Safe to call for a building without a roof toggle, but it would then hide the wall table and
    // show none in its place.
    void ShowRoofPage();
    void ShowWallPage();
    void RefreshPaintButton();
    // A table's chosen colour differs from the one the building wears.
    bool HasChosenNewColours() const;
    // Charges at most once in the popup's lifetime, guarded by mbPainted.
    void OnPaintClicked();
    void OpenColorOffer();

    void tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                          const engine::Vec2& point) override;
    void tableCellHighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                            const engine::Vec2& point) override;
    void tableCellUnhighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                              const engine::Vec2& point) override;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    // The getters for sources, tables and toggles return null for a part that cannot be painted.
    // The popup keeps ownership of what they return.
    ColorDataSource* GetRoofSource() const { return mpRoofColorSource.get(); }
    ColorDataSource* GetWallSource() const { return mpWallColorSource.get(); }
    engine::extension::TableView* GetRoofTable() const { return mpRoofTable; }
    engine::extension::TableView* GetWallTable() const { return mpWallTable; }
    MRWToggle* GetRoofToggle() const { return mpRoofToggle; }
    MRWToggle* GetWallToggle() const { return mpWallToggle; }
    KVButton* GetPaintButton() const { return mpPaintButton; }
    engine::Label* GetPaintLabel() const { return mpPaintLabel; }
    EntityGraphicalRepresentation* GetPreview() const { return mpPreview; }
    // The "none" sign shown in place of a toggle of a part that cannot be painted.
    engine::Node* GetRoofNoneIcon() const { return mpRoofNoneIcon; }
    engine::Node* GetWallNoneIcon() const { return mpWallNoneIcon; }
    bool IsInteractive() const { return mbInteractive; }

private:
    explicit PaintPopup(KVScene* scene);
    // Must succeed before the popup is used; create() passes its result on to Created().
    bool init(const BaseEntity* entity, const engine::Color3B& primary, const engine::Color3B& secondary);
    engine::Node* CreateHeader();
    EntityGraphicalRepresentation* CreatePreview();
    engine::extension::TableView* CreateTable(ColorDataSource* source, const engine::Vec2& position);
    void CreateTables(const engine::Vec2& position);
    void RefreshPreview();

    const BaseEntity* mpEntity = nullptr; // Config's
    // The colours worn on opening. They are not updated by a choice or by the payment.
    engine::Color3B mcCurrentPrimaryColor;
    engine::Color3B mcCurrentSecondaryColor;
    // Owned here, while the tables hold raw pointers to them; the destructor detaches the tables
    // before these go.
    std::unique_ptr<ColorDataSource> mpRoofColorSource;
    std::unique_ptr<ColorDataSource> mpWallColorSource;
    // Children of the tree.
    EntityGraphicalRepresentation* mpPreview = nullptr;
    MRWToggle* mpRoofToggle = nullptr;
    MRWToggle* mpWallToggle = nullptr;
    engine::Node* mpRoofNoneIcon = nullptr;
    engine::Node* mpWallNoneIcon = nullptr;
    engine::Menu* mpToggleMenu = nullptr;
    engine::extension::TableView* mpRoofTable = nullptr;
    engine::extension::TableView* mpWallTable = nullptr;
    KVButton* mpPaintButton = nullptr;
    engine::Label* mpPaintLabel = nullptr;
    engine::Menu* mpPriceMenu = nullptr;
    engine::Menu* mpCloseMenu = nullptr;
    // False while init() runs, which keeps the first page change silent.
    bool mbInitialized = false;
    bool mbInteractive = true;
    // Set once the price has been taken and never cleared, so later clicks on the paint button
    // return at once.
    bool mbPainted = false;
};
