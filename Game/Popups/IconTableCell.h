#pragma once

#include "scene/Node.h"

namespace engine {
class Sprite;
}

class KVScale9Node;
struct CrestDefinition;

// One crest of the crest chooser's table: the crest's symbol on a clear tile, drawn as a flat
// silhouette while the crest is locked, and a selection border.
class IconTableCell : public engine::Node
{
public:
    static IconTableCell* create();

    // None empties the cell.
    void SetCrestDefinition(const CrestDefinition* crest);
    void SetSelected(bool selected);

    const CrestDefinition* GetCrest() const { return mpCrest; }
    bool IsSelected() const;
    engine::Sprite* GetIcon() const { return mpIcon; }
    engine::Node* GetContainer() const { return mpContainer; }
    bool IsSilhouette() const { return mbSilhouette; }

private:
    IconTableCell() = default;
    bool initCell();

    const CrestDefinition* mpCrest = nullptr; // Config's
    // Children, released with the tree.
    engine::Sprite* mpIcon = nullptr;
    engine::Node* mpContainer = nullptr;
    KVScale9Node* mpTile = nullptr;
    KVScale9Node* mpSelectionBorder = nullptr;
    bool mbSilhouette = false;
};
