/*
 * Builds the surroundings of a purchase test: a profile over a table of offers, a scene running on
 * a view, and doubles for the popups, the store and the page opener that write what they are asked
 * into vectors of the fixture. SetUp opens the view and calls setUpContent, which loads the
 * tables, creates the profile and, the first time, starts the scene; a test may call it again with
 * other tables. Events of the registered types reach mRecorder, which flattens their payload into
 * text and stores confirmations separately. TearDown first detaches the listener and hooks,
 * because they capture the fixture.
 */
#pragma once

#include "ProfileFixture.h"

#include "Config/InAppDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ResourceCountChangedData.h"
#include "Online/InApp.h"
#include "Progress/InAppConfirmationData.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "support/BareScene.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <functional>
#include <string>
#include <vector>

// The profile runs its delivery on this scene and asks it for popups.
using PurchaseScene = testsupport::BareScene;

// A popup that records its input switches.
class PurchasePopup : public KVPopup
{
public:
    // Construction takes two steps because init can fail; a failed popup is deleted and nullptr
    // returned. A successful one is autoreleased, so it goes with the pool unless somebody retains
    // it.
    static PurchasePopup* create(KVScene* scene, KVPopupType type)
    {
        auto* popup = new PurchasePopup(scene, type);
        if (!popup->init())
        {
            delete popup;
            return nullptr;
        }
        popup->autorelease();
        return popup;
    }
    // Does not call the base class, so the popup's real input state stays as it was; the list
    // shows the order of the switches.
    void SetInteractive(bool on) override { interactiveCalls.push_back(on); }
    std::vector<bool> interactiveCalls;

private:
    PurchasePopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
};

// The store's side of a restore, recorded.
class RecordingStore : public IInApp
{
public:
    // The list is borrowed: it has to outlive the store. Here it is a fixture member, and TearDown
    // calls InApp::Destroy while it still exists.
    explicit RecordingStore(std::vector<std::string>* calls) : mpCalls(calls) {}
    // The callbacks passed here and to InitializePayments are dropped and not called, while both
    // queries report ready from the start. Code that waits for a callback gets no further with
    // this store.
    void InitializeProducts(const std::map<int, InAppDefinition*>&, std::function<void(bool)>) override {}
    void SetProducts(const std::vector<InAppDefinition*>&) override {}
    void ResetProducts() override {}
    bool AreProductsInitialized() override { return true; }
    void InitializePayments(TransactionCallback) override {}
    bool ArePaymentsInitialized() override { return true; }
    void MakePayment(InAppDefinition*) override {}
    bool CanMakePayments() override { return true; }
    bool IsRestoreSupported() override
    {
        // Goes into the same list as RestorePurchases, so a test can check which of the two came
        // first.
        mpCalls->push_back("IsRestoreSupported");
        return true;
    }
    void RestorePurchases() override { mpCalls->push_back("RestorePurchases"); }

private:
    std::vector<std::string>* mpCalls;
};

// What the confirmation event carried.
struct Confirmation
{
    // The recorder fills this by position, so the order of the fields has to match the braces in
    // record(). The callback is copied, which lets a test run it after the event has been handled.
    bool success = false;
    bool oneButton = false;
    std::string header, body, button;
    std::function<void()> close;
    const InAppDefinition* offer = nullptr;
};

// The profile over a small offer table (every offer active), a running scene on a real view,
// a recording store and page opener, and a recorder of the purchase events as "type:values".
// Offers: 1 runes pack for money (100 runes and crest 7, "4.99"), 2 gold for 50 runes,
// 3 bundle (effects 3 and 4, crest 8), 4 and 5 daily bundles (gold 300 and tool 301 x2; 20 runes),
// 6 social visit, 7 microblog visit (10 runes each), 8 rating, 9 restore, 10 experience bonus of
// 600 s for 30 runes, 11 one of 300 s for money, 12 150 free workers and a tool, 14 the same
// bundle as 3, 15 offer 3's contents in another order.
class PurchaseTest : public ProfileTest
{
protected:
    // Columns are read by position, so a row has to follow the heading in setUpContent. offer(2,
    // 2, "1;1;500", "50") gives "2,key2,1,2,1;1;500,50,-1,pic.png,-1,1,0,0,0,0,1,x,product2".
    static std::string offer(int id, int mode, const std::string& contents, const std::string& price = "0",
                             int order = 0, int available = 1, int store = 1, const std::string& product = "")
    {
        return std::to_string(id) + ",key" + std::to_string(id) + "," + std::to_string(available) + "," +
               std::to_string(mode) + "," + contents + "," + price + ",-1,pic.png,-1," + std::to_string(store) +
               ",0,0,0," + std::to_string(order) + ",1,x," +
               (product.empty() ? "product" + std::to_string(id) : product) + "\r\n";
    }

    static std::string defaultOffers()
    {
        // Contents are triples of kind, id and amount: "1;2;100;5;7;0" is kind 1 (currency), id 2
        // (runes), 100 of them, then kind 5 (crest), id 7. Kind 3 is a tool and kind 4 an effect.
        // Offer 15 swaps the first two triples of offer 3.
        return offer(1, 1, "1;2;100;5;7;0", "4.99") + offer(2, 2, "1;1;500", "50") +
               offer(3, 3, "4;3;2;4;4;1;5;8;0", "9.99") + offer(4, 4, "1;1;300;3;301;2") + offer(5, 4, "1;2;20") +
               offer(6, 5, "1;2;10") + offer(7, 6, "1;2;10") + offer(8, 7, "-1") + offer(9, 9, "-1") +
               offer(10, 11, "1;4;600", "30") + offer(11, 12, "1;4;300") + offer(12, 13, "2;31;150;3;301;1") +
               offer(14, 3, "4;3;2;4;4;1;5;8;0") + offer(15, 3, "4;4;1;4;3;2;5;8;0");
    }

    void SetUp() override
    {
        ProfileTest::SetUp();
        // The view has to be there before setUpContent runs a scene on it. A failed assertion
        // leaves SetUp at once, which is why TearDown checks mView for null.
        mView = support::openDirectorView(64, 64);
        ASSERT_NE(mView, nullptr);
        setUpContent(defaultOffers(), "");
    }

    // Replaces the configuration and the profile; the scene keeps running.
    void setUpContent(const std::string& offers, const std::string& promos,
                      const std::map<std::string, std::string>& more = {})
    {
        // The profile goes before the configuration it was built on, and both are created again in
        // the opposite order.
        Profile::Destroy();
        Config::Destroy();
        std::map<std::string, std::string> tables = {
            {"Config/inapps.csv", "id,key,on,mode,contents,price,link,pics,pics2,store,v,f3,f4,order,items,t,product\r\n" + offers},
            {"Config/promos.csv", "first,second,on,off\r\n" + promos},
            {"Config/entities.csv", "id,mode,type\r\n301,0,3,t,g,0,1\r\n"}};
        // A table given by the caller replaces the default one of the same path; other paths are
        // added.
        for (const auto& table : more)
            tables[table.first] = table.second;
        loadConfig(tables);
        Config::GetInstance()->RebuildActiveInApps({1});
        // Written before Profile::Create, so the new profile starts from an empty save and not
        // from what an earlier one stored.
        writeEntry("{}");
        Profile::Create();
        profile = Profile::GetInstance();
        // Hooks and listeners are set along with the scene, so a second call of setUpContent does
        // not register the recorder twice.
        if (scene == nullptr)
            startScene();
    }

    void startScene()
    {
        KVScene::ResetHooks();
        KVScene::ClearPopupCreators();
        for (KVPopupType type : {10, 21, 30})
            KVScene::SetPopupCreator(type, [this](KVScene& owner, KVPopupType requested, PopupData*) {
                KVPopupCreation made;
                // popups keeps bare pointers without retaining them. An entry must not be used
                // once frames() has let the closed popup go.
                auto* popup = PurchasePopup::create(&owner, requested);
                made.popup = popup;
                popups.push_back(popup);
                return made;
            });
        scene = PurchaseScene::create();
        ASSERT_NE(scene, nullptr);
        support::runScene(scene);
        InApp::SetImplementation(std::make_unique<RecordingStore>(&storeCalls));
        // openSucceeds is read at the moment of the call, so a test can change it at any time. The
        // address is recorded even when opening is made to fail.
        Profile::OpenURLHook() = [this](const std::string& url) {
            opened.push_back(url);
            return openSucceeds;
        };
        // Event types missing from this list do not reach the recorder; a test for another type
        // has to add it here.
        for (int type : {130, 131, 134, 150, 251, 258, 261, 262, 264, 265, 266, 267, 269, 315})
            registerForEvent(&mRecorder, type);
    }

    void TearDown() override
    {
        unregisterFromAllEvents(&mRecorder);
        Profile::OpenURLHook() = nullptr;
        Profile::VillageItemsHook() = nullptr;
        InApp::Destroy();
        KVScene::ResetHooks();
        KVScene::ClearPopupCreators();
        // The pool is cleared while the director still exists and again after the purge, since
        // ending the scene can autorelease further objects. The view is released after both
        // because the director draws on it.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        if (mView != nullptr)
            mView->release();
        engine::setLogSink(nullptr);
        ProfileTest::TearDown();
    }

    // The pointer belongs to the current Config. setUpContent destroys that object, so the offer
    // has to be fetched again afterwards. An unknown id makes at() throw.
    InAppDefinition* offerOf(int id) const { return Config::GetInstance()->GetAllInAppDefinitions().at(id).get(); }

    // frames(60) advances the scene by one second. The pool is drained here once, after the last
    // step.
    static void frames(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            support::stepFrame(1.0f / 60.0f);
        // Closed popups leave with the frame's pool.
        support::drainAutoreleasePool();
    }

    std::vector<std::string> takeEvents()
    {
        // Swapping empties events, so a call returns what came in since the previous one.
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    // Log lines from now on.
    std::vector<std::string>& captureLog()
    {
        // Static, because the sink has no capture and could not reach a member. A second call
        // empties the list that the first one returned, as both hand out the same object.
        static std::vector<std::string> lines;
        lines.clear();
        engine::setLogSink([](const char* text) { lines.emplace_back(text); });
        return lines;
    }

    // Counts lines, not occurrences: a line that contains the text twice adds 1.
    static int count(const std::vector<std::string>& lines, const std::string& text)
    {
        int found = 0;
        for (const std::string& line : lines)
            found += line.find(text) != std::string::npos ? 1 : 0;
        return found;
    }

    Profile* profile = nullptr;
    PurchaseScene* scene = nullptr;
    std::vector<PurchasePopup*> popups;
    std::vector<std::string> storeCalls;
    std::vector<std::string> opened;
    bool openSucceeds = true;
    std::vector<std::string> events;
    std::vector<Confirmation> confirmations;
    engine::ENEAGLView* mView = nullptr; // 64 x 64: room for a card's corner

private:
    // Returning false leaves the event unconsumed, so listeners registered later still receive it.
    MRWEventListenerFunctional mRecorder{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        record(event);
        return false;
    }};

    // Tries the known payload types in turn; one that matches none leaves just the event type.
    // Flags appear as 0 or 1 and a null offer as -1. Resource 7 going from 3 to 5 is written as
    // the type followed by ":7,5,3", new count before old. A confirmation adds no values to the
    // text and goes to confirmations instead.
    void record(const MRWEvent& event)
    {
        const IMRWEventData* data = event.GetData();
        std::string values;
        const auto add = [&values](long long value) { values += (values.empty() ? "" : ",") + std::to_string(value); };
        if (auto* pair = dynamic_cast<const ActionIntBoolData*>(data))
        {
            add(pair->miValue);
            add(pair->mbFlag);
        }
        else if (auto* number = dynamic_cast<const MRWEventData<int>*>(data))
            add(number->GetValue());
        else if (auto* flag = dynamic_cast<const MRWEventData<bool>*>(data))
            add(flag->GetValue());
        else if (auto* count = dynamic_cast<const ResourceCountChangedData*>(data))
        {
            add(count->miResourceId);
            add(count->miNewCount);
            add(count->miOldCount);
        }
        else if (auto* shown = dynamic_cast<const MRWEventData<InAppDefinition*>*>(data))
            add(shown->GetValue() != nullptr ? shown->GetValue()->GetId() : -1);
        else if (auto* confirmation = dynamic_cast<const InAppConfirmationData*>(data))
            confirmations.push_back({confirmation->mbSuccess, confirmation->mbOneButton, confirmation->msHeader,
                                     confirmation->msBody, confirmation->msButton, confirmation->mCloseCallback,
                                     confirmation->mpOffer});
        events.push_back(std::to_string(event.GetType()) + (values.empty() ? "" : ":" + values));
    }
};
