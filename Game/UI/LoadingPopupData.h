/*
 * Carries what a loading popup is opened with: a text moved in, two flags, and a raw pointer that
 * this class never deletes.
 */
#pragma once

#include "UI/PopupData.h"

#include <string>
#include <utility>

// The loading popup (type 30).
class LoadingPopupData : public PopupData
{
public:
    LoadingPopupData(std::string text, void* object, bool flag, bool shadow)
        : msText(std::move(text)), mpObject(object), mbFlag(flag), mbShadow(shadow)
    {
    }

    std::string msText;
    void* mpObject;
    bool mbFlag;
    bool mbShadow;
};
