#pragma once

#include "UI/KVPopupType.h"

#include "scene/Node.h"

// Base of every popup; it keeps the type it was created for.
class KVPopup : public engine::Node
{
public:
    KVPopupType GetPopupType() const { return meType; }

protected:
    explicit KVPopup(KVPopupType type) : meType(type) {}

    KVPopupType meType;
};
