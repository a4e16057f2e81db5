#pragma once

#include "scene/Node.h"

#include <vector>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Label;
class Touch;
class Menu;
class Sprite;
}

class BaseEntity;
class KVButton;
class KVScale9Node;
class KVScaleBar;

// The frame of the side panels that describe one entity: titled background, picture tile, a
// band with a grid of cells, a lock overlay, a triangle marker and two buttons (a text and a
// price). Subclasses bind the entity, fill the cells and decide what the buttons do.
class InfoNode : public engine::Node
{
public:
    ~InfoNode() override;
    virtual void SetEntity(BaseEntity*) {}
    virtual void SetInteractive(bool interactive) = 0;
    virtual void Refresh() = 0;
    virtual bool initWithSize(const engine::Size& size);
    virtual void OnFirstButtonPressed() = 0;
    virtual void OnSecondButtonPressed() = 0;
    // The amount followed by the currency icon; an empty node without an entity.
    virtual engine::Node* CreatePriceContent();
    virtual int GetRowCount() { return 2; }
    virtual int GetColumnCount() { return 5; }
    virtual float GetCellHeight() { return 85.0f; }
    virtual float GetCellWidth() { return 78.0f; }

    const std::vector<engine::Vec2>& GetSlotPositions() const { return mvSlotPositions; }
    engine::Node* GetSeparators() const { return mpSeparators; }
    engine::Node* GetLockGroup() const { return mpLockGroup; }
    KVScale9Node* GetLockBorder() const { return mpLockBorder; }
    engine::Label* GetTitleLabel() const { return mpTitleLabel; }
    KVButton* GetFirstButton() const { return mpFirstButton; }
    KVButton* GetSecondButton() const { return mpSecondButton; }

    // What a panel does with the touches it listens to (see SetTouchListening).
    virtual bool onTouchBegan(engine::Touch*, engine::Event*) { return false; }
    virtual void onTouchEnded(engine::Touch*, engine::Event*) {}

protected:
    // Starts or stops passing the director's touches to onTouchBegan / onTouchEnded.
    void SetTouchListening(bool on);
    // Where the padlock of a first button that cannot be pressed yet stands: on its left end.
    float LockedIconX() const;

    BaseEntity* mpEntity = nullptr; // not owned
    KVScaleBar* mpBand = nullptr;
    engine::Label* mpTitleLabel = nullptr;
    std::vector<engine::Vec2> mvSlotPositions; // lower-left corners, top row first
    engine::Menu* mpMenu = nullptr;
    KVButton* mpFirstButton = nullptr;
    KVButton* mpSecondButton = nullptr;
    engine::Sprite* mpTriangle = nullptr;
    KVScale9Node* mpTile = nullptr;
    engine::Sprite* mpLockedIcon = nullptr;
    engine::Sprite* mpLockIcon = nullptr;
    engine::Node* mpEntityPicture = nullptr;
    engine::Node* mpSeparators = nullptr;
    engine::Node* mpLockGroup = nullptr;
    engine::Label* mpDescriptionLabel = nullptr;
    KVScale9Node* mpLockBorder = nullptr;
    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr;
};
