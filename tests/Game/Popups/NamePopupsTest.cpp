/*
 * Checks the popups in which the player names the kingdom (type 13) or a village (type 14), from
 * the field's layout to the stored name. Text and the return key go in as SDL events through a
 * RunLoop, so they take the route of real typing; a tap on the field has to come first, because it
 * opens the keyboard. Results are read from Profile, from the events recorded in _events and, for
 * villages, from the saved profile. Profile is shared by the popups, so a test sets the names it
 * depends on before it opens one.
 */
#include "PopupStage.h"

#include "Config/Config.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventType.h"
#include "Popups/EnterKingdomNamePopup.h"
#include "Popups/EnterVillageNamePopup.h"
#include "Progress/Profile.h"
#include "UI/EnterVillageNameData.h"
#include "UI/KVButton.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"

#include "extension/ENCustomUITextField.h"
#include "extension/ENEditBoxImplIOS_objc.h"
#include "extension/EditBox.h"
#include "extension/EditBoxImplIOS.h"
#include "platform/RunLoop.h"
#include "text/Label.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using engine::extension::EditBox;
using engine::extension::EditBoxImplIOS;
using engine::extension::ENCustomUITextField;

// Lies far outside the 0 to 99 that villageWithSpot searches, and stands for a village with
// neither a stored name nor a land spot to name it.
constexpr int kNoSpotVillage = 9999;

// The cast is unchecked: it holds as long as the edit box was created with the iOS implementation,
// as these tests expect.
EditBoxImplIOS* impl(EnterNamePopup* popup)
{
    return static_cast<EditBoxImplIOS*>(popup->GetEditBox()->getImpl());
}

// Reaches the native text field behind the edit box, where the return key, the font and the
// selection can be seen.
ENCustomUITextField* field(EnterNamePopup* popup)
{
    return impl(popup)->getPlatformObject()->getTextField();
}

class NamePopupsTest : public PopupStage
{
protected:
    static std::string text(const std::string& key) { return LocalisationManager::GetInstance()->GetString(key); }

    EnterKingdomNamePopup* openKingdom() { return open<EnterKingdomNamePopup>(13, nullptr); }
    // The callback is moved into the payload and may be empty, as it is for tests that are not
    // about it.
    EnterVillageNamePopup* openVillage(int village, std::function<void()> callback = nullptr)
    {
        return open<EnterVillageNamePopup>(14, new EnterVillageNameData(village, std::move(callback)));
    }
    // The player taps the field, which opens the keyboard.
    void startEditing(EnterNamePopup* popup) { tapAt(worldCentre(popup->GetEditBox())); }
    // Text as the window's text input delivers it: events of at most 31 bytes, cut between
    // characters as SDL cuts them (a lone broken byte stays a chunk of its own).
    static void typeText(const std::string& typed)
    {
        // A loop with default options is enough here, as handleEvent is called directly and the
        // loop is not run.
        engine::RunLoop loop(engine::RunLoop::Options{});
        std::size_t at = 0;
        while (at < typed.size())
        {
            // SDL's text buffer is 32 bytes, and the last one stays zero from the event's
            // initialisation, so at most 31 bytes of text go into an event.
            std::size_t length = std::min<std::size_t>(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1, typed.size() - at);
            // A byte of the form 10xxxxxx continues a character, so the cut moves back until the
            // next chunk starts on a lead byte. Fifteen Korean characters are 45 bytes: byte 31 is
            // a continuation, the cut moves to 30, and the chunks are 30 and 15 bytes. Stopping at
            // length 1 keeps the outer loop moving on broken input.
            while (length > 1 && at + length < typed.size() && (static_cast<unsigned char>(typed[at + length]) & 0xC0) == 0x80)
                --length;
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            std::memcpy(event.text.text, typed.data() + at, length);
            loop.handleEvent(event);
            at += length;
        }
    }
    static void pressReturn()
    {
        engine::RunLoop loop(engine::RunLoop::Options{});
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_RETURN;
        loop.handleEvent(event);
    }
    static void clearField(EnterNamePopup* popup)
    {
        ENCustomUITextField* typed = field(popup);
        // The selection is counted in UTF-16 units, not bytes, so the length has to come from the
        // UTF-16 text. Replacing the selection goes through the field's editing, as when a player
        // deletes the text.
        typed->setSelectedRange(0, typed->getUTF16Text().size());
        typed->replaceSelection("");
    }
    // A village of the demo pack whose land spot names it.
    static int villageWithSpot()
    {
        // Takes the first match and gives -1 if there is none, which callers rule out with an
        // assertion before they use the number.
        for (int village = 0; village < 100; ++village)
        {
            const LandSpotDefinition* spot = Config::GetInstance()->GetLandSpotDefinitionOfVillage(village);
            if (spot != nullptr && !spot->msName.empty())
                return village;
        }
        return -1;
    }
    // Reads the stored entry back, so a comparison shows whether a save really took place and not
    // just whether Profile changed in memory.
    static std::string savedProfile() { return CloudSaveManager::GetInstance()->readSave(Profile::kEntryName); }
};

TEST_F(NamePopupsTest, TheFieldIsLaidOutAndTakesFifteenCharactersOfAnyScript)
{
    Profile::GetInstance()->KingdomName = "Ashford";
    EnterKingdomNamePopup* popup = openKingdom();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getContentSize(), engine::Size(402, 260));
    EXPECT_EQ(popup->GetTitleLabel()->getString(), text("enter_kingdom_name_h"));
    EditBox* box = popup->GetEditBox();
    EXPECT_EQ(box->getMaxLength(), 15);
    EXPECT_EQ(box->getContentSize(), engine::Size(324, 50));
    // The name stands a margin in from the panel's rim, and its strip inside the rim: both once
    // ran the panel's whole width, the name's first letter against the rim.
    const float panel = box->getParent()->getContentSize().width;
    EXPECT_GE(box->getBoundingBox().getMinX(), 12.0f);
    EXPECT_LE(box->getBoundingBox().getMaxX(), panel - 12.0f);
    ASSERT_NE(popup->GetInputStrip(), nullptr);
    EXPECT_GT(popup->GetInputStrip()->getBoundingBox().getMinX(), 0.0f);
    EXPECT_LT(popup->GetInputStrip()->getBoundingBox().getMaxX(), panel);
    EXPECT_EQ(impl(popup)->getTextLabel()->getColor(), engine::Color3B(128, 85, 42));
    EXPECT_EQ(impl(popup)->getPlaceholderLabel()->getColor(), engine::Color3B(188, 168, 134));
    EXPECT_EQ(field(popup)->getReturnKeyType(), 9) << "the field's done key";
    EXPECT_EQ(field(popup)->getFontName(), LocalisationManager::GetInstance()->GetFontStyle(7).mFontName);
    EXPECT_EQ(box->getText(), "Ashford") << "the current name, no placeholder";
    EXPECT_EQ(popup->GetPlaceholder(), "");

    struct Case
    {
        const char* script;
        std::string fifteen;
        std::string sixteenth;
    };
    std::string polish;
    std::string korean;
    // Both strings have fifteen characters but not fifteen bytes: the Polish one has 30 and the
    // Korean one 45. A limit that counted bytes would cut them short.
    for (int i = 0; i < 15; ++i)
    {
        polish += i % 2 == 0 ? "\xC5\x81" : "\xC4\x85"; // Ł ą
        korean += "\xEA\xB0\x80";                       // 가
    }
    for (const Case& c : {Case{"Polish", polish, "\xC5\xBC"}, Case{"Korean", korean, "\xEB\x82\x98"}})
    {
        SCOPED_TRACE(c.script);
        // The second pass uses the same popup, so the field is tapped and cleared again before
        // typing.
        startEditing(popup);
        clearField(popup);
        typeText(c.fifteen);
        EXPECT_EQ(box->getText(), c.fifteen);
        typeText(c.sixteenth);
        EXPECT_EQ(box->getText(), c.fifteen) << "the 16th is refused";
        // A paste past the limit and a broken sequence are refused whole, never cut inside a character.
        clearField(popup);
        typeText("Ab");
        // Thirteen letters and the first byte of a longer character, 14 bytes in one event. Had
        // any part of it been taken, letters would follow "Ab" in the check below.
        typeText(std::string("abcdefghijklm") + c.sixteenth.substr(0, 1));
        // Well formed this time, but too long together with the two letters already there; it
        // still fits one event and so arrives in one piece.
        typeText(c.sixteenth + "xxxxxxxxxxxxxxxxxxx");
        EXPECT_EQ(box->getText(), "Ab");
    }
}

TEST_F(NamePopupsTest, AKingdomNameIsTrimmedAndStoredUnlessEmptyOrBlacklisted)
{
    // Both kinds of event go into the same _events list in order of arrival, so its size also
    // shows that no unexpected one came.
    recordEvents(kMRWEventKingdomNameChanged);
    recordEvents(kMRWEventDisplayingDialogNotification);
    Profile::GetInstance()->KingdomName = "Ashford";
    EnterKingdomNamePopup* popup = openKingdom();
    ASSERT_NE(popup, nullptr);
    KVButton* button = popup->GetContinueButton();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->GetButtonStyle(), 2);

    startEditing(popup);
    clearField(popup);
    // White space counts as empty for the button, which is disabled and changes from style 2 to
    // style 5.
    typeText("   ");
    EXPECT_FALSE(button->isEnabled()) << "white space only after editing began";
    EXPECT_EQ(button->GetButtonStyle(), 5);
    pressReturn();
    EXPECT_EQ(Profile::GetInstance()->KingdomName, "Ashford") << "spaces only are ignored";
    // A blank name is dropped silently: neither a change nor a refusal is announced.
    EXPECT_TRUE(_events.empty());

    startEditing(popup);
    clearField(popup);
    typeText("  Brightmoor ");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->GetButtonStyle(), 2);
    pressReturn();
    EXPECT_EQ(Profile::GetInstance()->KingdomName, "Brightmoor");
    ASSERT_EQ(_events.size(), 1u);
    EXPECT_EQ(_events[0].type, kMRWEventKingdomNameChanged);
    EXPECT_NE(_scene->GetPopupOfType(13), nullptr) << "the return key keeps it open";

    startEditing(popup);
    clearField(popup);
    typeText("Son of a Bitch");
    // Continue is called while the keyboard is still open, so it has to apply the typed text
    // itself, without a return key before it.
    popup->OnContinue(nullptr);
    EXPECT_EQ(Profile::GetInstance()->KingdomName, "Brightmoor");
    ASSERT_EQ(_events.size(), 2u);
    EXPECT_EQ(_events[1].type, kMRWEventDisplayingDialogNotification);
    // Dialog 163 belongs to a refused kingdom name; a refused village name gives 164.
    EXPECT_EQ(_events[1].describe, "dialog 163 owner -1");
    EXPECT_EQ(popup->GetEditBox()->getText(), "Brightmoor") << "the field shows the current name again";
    runFor(0.3f);
    EXPECT_EQ(_scene->GetPopupOfType(13), nullptr) << "closed even after a refusal";
    // Closing ends the editing of the field too; this makes sure the refused name is not handled a
    // second time by that.
    EXPECT_EQ(_events.size(), 2u) << "continue applies the name once";
}

// The name check reads the device's language: a Polish or Russian player's list, not another's.
TEST_F(NamePopupsTest, TheNamePopupsRefuseTheWordsOfThePlayersLanguage)
{
    const char* saved = std::getenv("LANGUAGE");
    // The value is copied because setenv may invalidate the pointer that getenv returned. The
    // pointer itself is used later only for its null check, to tell an unset variable from an
    // empty one.
    const std::string previous = saved != nullptr ? saved : "";
    struct Case
    {
        const char* language;
        const char* refused;
        const char* otherLanguages; // refused only where it is the player's language
    };
    const Case cases[] = {{"pl", "Kurwa", "Хуй"}, {"pl", "SKURWYSYN", "Сука"}, {"ru", "Хуй", "Kurwa"}, {"ru", "ПИЗДЕЦ", "chuj"}};
    recordEvents(kMRWEventDisplayingDialogNotification);
    const int village = villageWithSpot();
    ASSERT_GE(village, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.language) + " " + c.refused);
        setenv("LANGUAGE", c.language, 1);
        // The previous pass left another word stored, so the name is put back for the check that a
        // refusal changes nothing.
        Profile::GetInstance()->KingdomName = "Ashford";
        EnterKingdomNamePopup* kingdom = openKingdom();
        ASSERT_NE(kingdom, nullptr);
        startEditing(kingdom);
        clearField(kingdom);
        typeText(c.refused);
        pressReturn();
        EXPECT_EQ(Profile::GetInstance()->KingdomName, "Ashford");
        ASSERT_FALSE(_events.empty());
        // The events of all passes pile up in one list, so the latest is looked at and not a fixed
        // index.
        EXPECT_EQ(_events.back().describe, "dialog 163 owner -1");
        startEditing(kingdom);
        clearField(kingdom);
        // The same popup then accepts a word from another language's list, which shows that the
        // lists are not simply joined.
        typeText(c.otherLanguages);
        pressReturn();
        EXPECT_EQ(Profile::GetInstance()->KingdomName, c.otherLanguages);
        // Closes the popup, so that the village popup of this pass opens on a scene without it.
        kingdom->OnContinue(nullptr);
        runFor(0.3f);

        Profile::GetInstance()->SetVillageName(village, "Oakvale");
        EnterVillageNamePopup* named = openVillage(village);
        ASSERT_NE(named, nullptr);
        startEditing(named);
        clearField(named);
        typeText(c.refused);
        pressReturn();
        EXPECT_EQ(_events.back().describe, "dialog 164 owner -1");
        EXPECT_EQ(Profile::GetInstance()->GetVillageName(village), "Oakvale");
        named->OnContinue(nullptr);
        runFor(0.3f);
    }
    // The environment belongs to the whole process, so later tests would otherwise run in the last
    // language set here.
    if (saved != nullptr)
        setenv("LANGUAGE", previous.c_str(), 1);
    else
        unsetenv("LANGUAGE");
}

TEST_F(NamePopupsTest, AVillageNameIsStoredAsTypedAndSavedOnlyWhenChanged)
{
    const int village = villageWithSpot();
    ASSERT_GE(village, 0);
    const std::string spotName = text(Config::GetInstance()->GetLandSpotDefinitionOfVillage(village)->msName);
    recordEvents(kMRWEventVillageNameChanged);
    recordEvents(kMRWEventDisplayingDialogNotification);
    Profile::GetInstance()->SetVillageName(village, "Oakvale");
    // Saved up front, so that the snapshot taken below already holds "Oakvale" and an unneeded
    // save would not be mistaken for the first one.
    Profile::GetInstance()->Save();
    EnterVillageNamePopup* popup = openVillage(village);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetTitleLabel()->getString(), text("enter_village_name_h"));
    EXPECT_EQ(popup->GetEditBox()->getText(), "Oakvale");
    const std::string saved = savedProfile();

    startEditing(popup);
    pressReturn();
    ASSERT_EQ(_events.size(), 1u);
    // Confirming the same name still sends the event; its flag tells listeners that nothing
    // changed.
    EXPECT_EQ(_events[0].describe, std::to_string(village) + " false");
    EXPECT_EQ(savedProfile(), saved) << "unchanged: no save";

    startEditing(popup);
    // The typed text goes in after the existing name, giving "Oakvale x". The space at the front
    // would be lost if the input were trimmed as a kingdom name is.
    typeText(" x");
    pressReturn();
    EXPECT_EQ(Profile::GetInstance()->GetVillageName(village), "Oakvale x") << "not trimmed";
    EXPECT_NE(savedProfile(), saved);
    EXPECT_EQ(_events.back().describe, std::to_string(village) + " true");

    // The return key on an empty field removes the name: the land spot's name is current again.
    startEditing(popup);
    clearField(popup);
    pressReturn();
    EXPECT_EQ(Profile::GetInstance()->GetVillageName(village), "");
    // The stored name and the current name differ here: Profile holds an empty string, while the
    // popup falls back to the land spot's text.
    EXPECT_EQ(popup->GetCurrentName(), spotName);

    startEditing(popup);
    typeText("Bastard");
    pressReturn();
    EXPECT_EQ(_events.back().describe, "dialog 164 owner -1");
    // The refusal leaves the stored name empty; the land spot's name is not written in its place.
    EXPECT_EQ(Profile::GetInstance()->GetVillageName(village), "");
    EXPECT_EQ(popup->GetEditBox()->getText(), "") << "back to the stored name";
}

TEST_F(NamePopupsTest, AnUnnamedVillageStartsFromAPlaceholderAndContinueRunsTheCallbackAfterClosing)
{
    recordEvents(kMRWEventVillageNameChanged);
    int called = 0;
    EnterVillageNamePopup* popup = openVillage(kNoSpotVillage, [&called] { ++called; });
    ASSERT_NE(popup, nullptr);
    const std::string placeholder = popup->GetPlaceholder();
    EXPECT_FALSE(placeholder.empty());
    EXPECT_EQ(impl(popup)->getPlaceholderLabel()->getString(), placeholder);
    EXPECT_EQ(popup->GetEditBox()->getText(), "");
    // An empty field does not disable the button before editing has begun, because the placeholder
    // can be taken as the name. Once editing has begun, clearing the field does disable it, as
    // checked below.
    EXPECT_TRUE(popup->GetContinueButton()->isEnabled());

    startEditing(popup);
    EXPECT_TRUE(popup->HasEditingBegun());
    EXPECT_EQ(popup->GetEditBox()->getText(), placeholder) << "editing starts from the suggestion";
    clearField(popup);
    EXPECT_FALSE(popup->GetContinueButton()->isEnabled());
    // Calls the handler directly, past the disabled button, to reach the case of an empty field at
    // the moment of confirming.
    popup->OnContinue(nullptr);
    EXPECT_EQ(Profile::GetInstance()->GetVillageName(kNoSpotVillage), placeholder) << "an empty field takes the placeholder";
    ASSERT_EQ(_events.size(), 1u);
    EXPECT_EQ(_events[0].describe, std::to_string(kNoSpotVillage) + " true");
    // The count is already 1 before the scene runs on, so the callback does not wait for the popup
    // to be removed.
    EXPECT_EQ(called, 1);
    runFor(0.3f);
    EXPECT_EQ(_scene->GetPopupOfType(14), nullptr);

    // Closed any other way, the callback stays unrun.
    popup = openVillage(kNoSpotVillage, [&called] { ++called; });
    ASSERT_NE(popup, nullptr);
    _scene->CloseAllPopups();
    runFor(0.3f);
    // The counter still has the 1 from the first popup, so the second callback did not run.
    EXPECT_EQ(called, 1);
}

} // namespace
