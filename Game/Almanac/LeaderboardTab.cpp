/*
 * Lists the player and the friends by score, with buttons for presents and friends' books. init
 * copies the valid records, adds the player's own if missing, sorts them and builds a row for
 * each; the list then stays fixed, so row buttons can refer to it by index. Presents go through
 * GiftMessengerManager, whose answers use nothing of the page, since the page may be replaced in
 * the meantime. A friend's book is opened by whoever set mOpenFriendBook.
 */
#include "Almanac/LeaderboardTab.h"

#include "Foundation/LocalisationManager.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerKingdomData.h"
#include "Progress/GiftMessengerManager.h"
#include "Progress/Profile.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"

#include "base/Log.h"
#include "scene/Menu.h"
#include "text/Label.h"

#include <algorithm>
#include <memory>

namespace {

constexpr float kRowHeight = 64.0f;
// Marks the pointer among a button's children, so that SetAlmanacPointers can find it again.
constexpr int kPointerTag = 156;
const engine::Color3B kTextColour(87, 58, 36);

} // namespace

LeaderboardTab* LeaderboardTab::create(const engine::Size& size)
{
    auto* tab = new LeaderboardTab();
    if (!tab->init(size))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

// Needs a manager and a friend's ID before the slots are looked at: 3 free slots and nothing sent
// gives true, 0 free slots or a present already sent gives false.
bool LeaderboardTab::CanSendPresentTo(const GiftMessengerManager* presents, const std::string& friendId)
{
    return presents != nullptr && !friendId.empty() &&
           OffersSending(presents->GetAvailableSlots(), presents->HasSentPresentTo(friendId));
}

bool LeaderboardTab::init(const engine::Size& size)
{
    if (!initPage(size, LocalisationManager::Localised("lb_leaderboards_h")))
        return false;
    std::string ownId;
    if (ServerDataManager* data = ServerDataManager::GetInstance())
    {
        for (const ServerKingdomData& record : data->getLeaderboards(true))
            if (record.IsValid())
                mvRecords.push_back(record);
        // A signed-in player is ranked among the friends, with or without any.
        ownId = data->getUserID();
        const bool listed = std::any_of(mvRecords.begin(), mvRecords.end(),
                                        [&ownId](const ServerKingdomData& record) { return record.UserID == ownId; });
        // An empty ID means no signed-in player, so no own record is added; CreateFromProfile may
        // also return null, and the list then stays as it is.
        if (!ownId.empty() && !listed)
            if (std::unique_ptr<ServerKingdomData> own = ServerKingdomData::CreateFromProfile(ownId, data->getUserName()))
                mvRecords.push_back(*own);
        // Highest score first, with equal scores left in their sequence. An own record appended
        // above thus lands below friends with the same score: friends at 50 and 80 and the player
        // at 50 become 80, friend 50, player 50.
        std::stable_sort(mvRecords.begin(), mvRecords.end(),
                         [](const ServerKingdomData& a, const ServerKingdomData& b) { return a.Score > b.Score; });
    }
    // Rows are built once the list is final, because the rank and the book button both rely on the
    // index.
    for (std::size_t i = 0; i < mvRecords.size(); ++i)
        AddRecordRow(mvRecords[i], i, !ownId.empty() && mvRecords[i].UserID == ownId);
    if (mvRecords.empty())
        AddEmptyText(LocalisationManager::Localised("alm_none_yet"));
    return true;
}

// Builds one row: the text on the left, then the buttons from the right edge inwards. The rank is
// the index plus 1, so index 0 reads "1.".
void LeaderboardTab::AddRecordRow(const ServerKingdomData& record, std::size_t index, bool own)
{
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(GetRowWidth(), kRowHeight));
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(engine::Vec2::ZERO);
    row->addChild(menu, 1);
    const std::string text = std::to_string(index + 1) + ". " + record.Name + "  " + std::to_string(record.Score);
    engine::Label* label = LocalisationManager::MakeLabel(text, 2, engine::TextHAlignment::LEFT,
                                                          static_cast<unsigned int>(GetRowWidth() * 0.45f));
    label->setColor(kTextColour);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(engine::Vec2(8, kRowHeight / 2));
    row->addChild(label);

    if (own)
    {
        // The player's own row: no present to send oneself, and the book is the player's own.
        AddRow(row);
        return;
    }
    // The right edge still free. On a row 600 wide it starts at 592; a present button 120 wide is
    // centred at 532 and moves the edge to 466, where the book button then ends.
    float right = GetRowWidth() - 8;
    // A copy, because the button lambdas need the ID long after this call.
    const std::string friendId = record.UserID;
    const GiftMessengerManager* presents = GiftMessengerManager::GetInstance();
    KVButton* present = nullptr;
    // A present waiting to be opened comes before sending, so a row never offers both.
    if (presents != nullptr && presents->HasPresentFrom(friendId))
        present = KVButton::create(2, "", LocalisationManager::Localised("lb_receive_present"),
                                   [this, friendId](engine::Ref*) { ReceivePresent(friendId); }, 0);
    else if (CanSendPresentTo(presents, friendId))
        present = KVButton::create(2, "", LocalisationManager::Localised("lb_send_present"),
                                   [this, friendId](engine::Ref*) { SendPresent(friendId); }, 0);
    if (present != nullptr)
    {
        mmPresentButtons[friendId] = present;
        // The manager cannot be null here, as neither branch above makes a button without one.
        if (presents->HasPresentFrom(friendId))
            msReceivingFrom.insert(friendId);
        present->setPosition(engine::Vec2(right - present->getContentSize().width / 2, kRowHeight / 2));
        right -= present->getContentSize().width + 6;
        menu->addChild(present);
    }
    KVButton* book = KVButton::create(5, "", LocalisationManager::Localised("lb_friends_almanac"),
                                      [this, index](engine::Ref*) {
                                          // Looks the record up at the time of the press, and does
                                          // nothing if no callback was set.
                                          if (mOpenFriendBook && index < mvRecords.size())
                                              mOpenFriendBook(mvRecords[index]);
                                      },
                                      0);
    if (book != nullptr)
    {
        book->setPosition(engine::Vec2(right - book->getContentSize().width / 2, kRowHeight / 2));
        menu->addChild(book);
        mvAlmanacButtons.push_back(book);
    }
    AddRow(row);
}

// Asks again whether sending is possible, as the slots may have been used up since the row was
// built.
void LeaderboardTab::SendPresent(const std::string& friendId)
{
    GiftMessengerManager* presents = GiftMessengerManager::GetInstance();
    if (!CanSendPresentTo(presents, friendId))
        return;
    presents->sendPresent(friendId, [friendId](bool sent) {
        if (!sent)
            engine::log("LeaderboardTab::SendPresent: the present to %s was not sent", friendId.c_str());
    });
}

KVButton* LeaderboardTab::GetPresentButton(const std::string& friendId) const
{
    const auto found = mmPresentButtons.find(friendId);
    return found != mmPresentButtons.end() ? found->second : nullptr;
}

void LeaderboardTab::ReceivePresent(const std::string& friendId)
{
    GiftMessengerManager* presents = GiftMessengerManager::GetInstance();
    if (presents == nullptr)
        return;
    // A second press while the first is under way would open the one present twice.
    if (KVButton* button = GetPresentButton(friendId))
        button->setEnabled(false);
    // Only the ID is captured, so the tool is still granted when the page has been replaced before
    // the answer comes. A failed opening grants nothing.
    presents->receivePresent(friendId, [friendId](bool success, int toolId, bool) {
        if (!success)
        {
            engine::log("LeaderboardTab::ReceivePresent: the present from %s was not opened", friendId.c_str());
            return;
        }
        GrantPresent(toolId);
    });
}

// Without a profile, or with a negative tool ID, nothing is added; 0 counts as a valid ID. The
// profile is saved at once, so the opened present is not lost with the session.
void LeaderboardTab::GrantPresent(int toolId)
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr || toolId < 0)
        return;
    profile->AddTools(toolId, 1);
    profile->Save();
}

// Removes an existing pointer before adding one, so calling it twice with true still leaves one
// pointer per button, and calling it with false leaves none. The player's own row has no such
// button and gets no pointer.
void LeaderboardTab::SetAlmanacPointers(bool shown)
{
    for (KVButton* button : mvAlmanacButtons)
    {
        if (engine::Node* pointer = button->getChildByTag(kPointerTag))
            pointer->removeFromParentAndCleanup(true);
        if (!shown)
            continue;
        if (FingerPointer* pointer = FingerPointer::create(kFingerPointerTap, 0.0f))
        {
            pointer->setPosition(engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
            button->addChild(pointer, 20, kPointerTag);
        }
    }
}
