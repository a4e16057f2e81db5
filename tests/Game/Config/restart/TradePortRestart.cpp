// One start of the game's trade port on a data folder: a port of two slots over three offers is
// opened, a few frames pass, the timers are saved and the shown offers printed as
//   offers A B announced N
// (N: how many offers this start announced). Run twice in faked time by the trade port's tests.
#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Config/TradeOfferDefinition.h"
#include "Config/TradePort.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"

#include "platform/FileUtilsApple.h"

#include "support/TempDir.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: trade_port_restart DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Offer 3 weighs so little that the first start shows 1 and 2.
    testsupport::TempDir bundle;
    bundle.write("Config/trade_port.csv", "id,asked,given,duration,group,weight\r\n"
                                          "1,2;8;10,1;1;100,100,1,1000000\r\n"
                                          "2,2;3;10,1;1;200,3600,1,1000000\r\n"
                                          "3,2;6;5,1;2;5,7200,1,1\r\n");
    bundle.write("savekey.bin", "test-key-0123456789!");
    engine::FileUtilsApple::getInstance()->setBundlePath(bundle.path());
    engine::FileUtilsApple::getInstance()->setWritablePath(dir);
    CloudSaveHooks hooks;
    hooks.isSaveInitialized = [] { return true; };
    CloudSaveManager::GetInstance()->setHooks(hooks);
    CloudSaveManager::GetInstance()->enableSaveDumping();

    MRWEventManager::Create();
    int announced = 0;
    auto counter = std::make_unique<MRWEventListenerFunctional>([&announced](MRWEventListenerFunctional*, const MRWEvent&) {
        ++announced;
        return false;
    });
    registerForEvent(counter.get(), kMRWEventNewTradeOffer);
    ConfigWiring::Connect();
    Config::Create();
    Config::GetInstance()->LoadStaticConfigs();
    TimeManager::Create();
    TimeManager* timers = TimeManager::GetInstance();
    {
        // The village's actions, as every load runs them.
        TradePort port(3);
        port.RunAction(75, 2, 0);
        port.RunAction(74, 1, 1);
        port.Activate();
        for (int frame = 0; frame < 5; ++frame)
            timers->Update(1.0f / 60.0f);
        timers->Save(false);
        std::printf("offers");
        for (const TradeOfferDefinition* offer : port.GetActiveOffers())
            std::printf(" %d", offer->miId);
        std::printf(" announced %d\n", announced);
    }
    TimeManager::Destroy();
    Config::Destroy();
    counter.reset();
    MRWEventManager::Destroy();
    CloudSaveManager::DestroyInstance();
    return 0;
}
