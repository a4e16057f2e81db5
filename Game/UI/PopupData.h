#pragma once

// What a popup is opened with; the popup owns it from then on.
class PopupData
{
public:
    virtual ~PopupData() = default;
};
