/*
 * Carries the texts, the price and the two answers of the pass-barrier confirmation from its
 * builder to the popup.
 */
#pragma once

#include "UI/PopupData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// The pass-barrier confirmation (type 22).
class PassBarrierConfirmationPopupData : public PopupData
{
public:
    // Strings and callbacks come by value and are moved in, so a caller passing temporaries pays
    // for no copy.
    PassBarrierConfirmationPopupData(std::string header,
                                     std::string text,
                                     std::int32_t price,
                                     std::function<void()> yesCallback,
                                     std::function<void()> noCallback)
        : msHeader(std::move(header)),
          msText(std::move(text)),
          miPrice(price),
          mYesCallback(std::move(yesCallback)),
          mNoCallback(std::move(noCallback))
    {
    }

    std::string msHeader;
    std::string msText;
    std::int32_t miPrice;
    // Stored unchecked: calling an empty std::function throws.
    std::function<void()> mYesCallback;
    std::function<void()> mNoCallback;
};
