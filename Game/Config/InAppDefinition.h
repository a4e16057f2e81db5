#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One offer of the in-app store. Config owns every offer; only the active ones are found by
// `Config::GetInAppDefinition`.
class InAppDefinition
{
public:
    struct Content
    {
        std::int32_t miType = 0;
        std::int32_t miAmount = 0;
        // 5: a crest whose id is the type.
        std::int32_t miKind = 0;

        bool operator==(const Content& other) const
        {
            return miType == other.miType && miAmount == other.miAmount && miKind == other.miKind;
        }
    };

    InAppDefinition(std::int32_t id, std::int32_t mode, std::int32_t column10Value, std::vector<int> itemIds,
                    std::int32_t order, std::vector<Content> contents, std::string priceText, std::int32_t linkedOfferId,
                    std::string storePriceText, bool available, bool secondFlag, bool thirdFlag, bool fourthFlag,
                    std::string textKey, std::vector<std::string> stringList, std::vector<std::string> secondStringList,
                    std::string productId, std::string secondText);

    std::int32_t GetId() const { return miId; }
    // The shop maps it to a tab.
    std::int32_t GetMode() const { return miMode; }
    // Offers sort by it, larger first; 0 or less hides a special offer.
    std::int32_t GetOrder() const { return miOrder; }
    const std::vector<Content>& GetContents() const { return mvContents; }
    bool HasContentOfKind(std::int32_t kind) const;
    const std::string& GetPriceText() const { return msPriceText; }
    // The store replaces the table's text with the price it reports.
    void SetPriceText(const std::string& text) { msPriceText = text; }
    std::int32_t GetLinkedOfferId() const { return miLinkedOfferId; }
    // The override, once set, decides over the table's flag.
    bool IsAvailable() const { return miAvailabilityOverride != -1 ? miAvailabilityOverride != 0 : mbAvailable; }
    void SetAvailabilityOverride(std::int32_t available) { miAvailabilityOverride = available; }
    void ResetAvailabilityOverride() { miAvailabilityOverride = -1; }
    bool GetSecondFlag() const { return mbSecondFlag; }
    const std::vector<std::string>& GetStringList() const { return mvStringList; }
    const std::vector<int>& GetItemIds() const { return mvItemIds; }
    bool HasItemId(int itemId) const;

    // The shop's names for the same fields.
    std::int32_t GetShopPosition() const { return miColumn10Value; }
    const std::vector<int>& GetTriggerIds() const { return mvItemIds; }
    // 0 or less: no discount, and never a special offer.
    std::int32_t GetDiscountPercent() const { return miOrder; }
    // False for offers paid in runes or given away.
    bool IsStoreProduct() const { return mbSecondFlag; }
    bool HasSpecialFrame() const { return mbThirdFlag; }
    bool HasStoreBadge() const { return mbFourthFlag; }
    const std::string& GetTextKey() const { return msTextKey; }
    const std::vector<std::string>& GetPictureNames() const { return mvStringList; }
    const std::vector<std::string>& GetSecondPictureNames() const { return mvSecondStringList; }
    const std::string& GetProductId() const { return msProductId; }
    const std::string& GetCurrencyCode() const { return msStorePriceText; }
    void SetCurrencyCode(std::string code) { msStorePriceText = std::move(code); }

    std::int32_t miId;
    std::int32_t miMode;
    // Read by the profile.
    std::int32_t miColumn10Value;
    // Matched against the items that make offers active.
    std::vector<int> mvItemIds;
    std::int32_t miOrder;
    std::vector<Content> mvContents;
    std::string msPriceText;
    std::int32_t miLinkedOfferId;
    // Set by the store at run time.
    std::string msStorePriceText;
    bool mbAvailable;
    bool mbSecondFlag;
    // Badges of the shop cells.
    bool mbThirdFlag;
    bool mbFourthFlag;
    std::string msTextKey;
    // The shop cell shows the first.
    std::vector<std::string> mvStringList;
    std::vector<std::string> mvSecondStringList;
    // The store requests and matches the product by it.
    std::string msProductId;
    std::string msSecondText;
    // -1: the table's flag holds.
    std::int32_t miAvailabilityOverride = -1;
};
