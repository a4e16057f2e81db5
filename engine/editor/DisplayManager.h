#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor/DecorativeDisplay.h"
#include "editor/DisplayData.h"
#include "math/Rect.h"
#include "math/Vec2.h"

namespace engine {
class Node;
}

namespace editor {

class Bone;
class BoneData;

// The display slots of one bone and which of them is shown. The shown slot's node is the bone's
// display render node, which the armature draws.
class DisplayManager : public engine::Ref
{
public:
    DisplayManager() = default;
    ~DisplayManager() override;

    bool init(Bone* bone);

    // One slot per display data; the current slot and index are left as they are.
    virtual void initDisplayList(BoneData* boneData);
    virtual void setCurrentDecorativeDisplay(DecorativeDisplay* display);
    virtual DecorativeDisplay* getCurrentDecorativeDisplay() const { return _currentDecoDisplay; }
    // Null beyond the list.
    virtual DecorativeDisplay* getDecorativeDisplayByIndex(int index) const;
    // Forgotten while nothing is shown.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    // Only a sprite display with a child of tag 0 can contain a point (in world coordinates).
    virtual bool containsPoint(const engine::Vec2& point) const;
    virtual bool containsPoint(float x, float y) const;
    virtual void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
    virtual bool isForceChangeDisplay() const { return _forceChangeDisplay; }

    // A negative index, or one beyond the list, hides the display. The current index again only
    // sets the force flag.
    void changeDisplayWithIndex(int index, bool force);
    engine::Node* getDisplayRenderNode() const { return _displayRenderNode; }
    int getDisplayRenderNodeType() const { return _displayType; }
    int getCurrentDisplayIndex() const { return _displayIndex; }
    // The shown node's box, or the zero rectangle.
    engine::Rect getBoundingBox() const;
    const engine::Vector<DecorativeDisplay*>& getDecorativeDisplayList() const
    {
        return _decoDisplayList;
    }

private:
    engine::Vector<DecorativeDisplay*> _decoDisplayList;
    engine::Node* _displayRenderNode = nullptr; // retained
    int _displayType = DISPLAY_NONE;
    DecorativeDisplay* _currentDecoDisplay = nullptr; // one of the list's
    int _displayIndex = -1;
    // While set, key frames leave the display alone.
    bool _forceChangeDisplay = false;
    bool _visible = true;
    Bone* _bone = nullptr; // the owner
};

} // namespace editor
