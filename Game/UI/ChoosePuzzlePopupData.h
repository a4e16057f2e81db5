#pragma once

#include "UI/PopupData.h"
#include "math/Vec2.h"

namespace engine {
class Node;
}

// The choose-puzzle popup (type 15), held inside the anchor node's horizontal extent and opened
// above or below the anchor point.
class ChoosePuzzlePopupData : public PopupData
{
public:
    ChoosePuzzlePopupData(engine::Node* anchorNode,
                          void* firstObject,
                          void* secondObject,
                          engine::Vec2 anchorPoint,
                          bool above)
        : mpAnchorNode(anchorNode),
          mpFirstObject(firstObject),
          mpSecondObject(secondObject),
          mAnchorPoint(anchorPoint),
          mbAbove(above)
    {
    }

    engine::Node* mpAnchorNode;
    void* mpFirstObject;
    void* mpSecondObject;
    engine::Vec2 mAnchorPoint;
    bool mbAbove;
};
