// The trade port over a table of 500 offers in five groups: drawing five new offers (a reroll,
// with the time events and saves it makes), opening a port whose ten offers are running, and
// a port action handed on by its village.

#include "Config/TradePort.h"

#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"

#include "data/FileUtils.h"
#include "platform/FileUtilsApple.h"
#include "support/BareSave.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kOffers = 500;

// Made once for the run: the table, the hub, the configuration and the time manager.
struct PortStage
{
    PortStage()
    {
        std::string table = "id,asked,given,duration,group,weight\r\n";
        for (int id = 1; id <= kOffers; ++id)
            table += std::to_string(id) + ",2;8;" + std::to_string(id % 30 + 1) + ",1;1;" + std::to_string(id * 10) +
                     ",3600," + std::to_string(id % 5 + 1) + "," + std::to_string(id % 10 + 1) + "\r\n";
        bundle.write("Config/trade_port.csv", table);
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(bundle.path());
        save = std::make_unique<testsupport::BareSave>(bundle.path());
        MRWEventManager::Create();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        TimeManager::Create();
    }

    static std::unique_ptr<TradePort> Port(int villageId, int slots)
    {
        auto port = std::make_unique<TradePort>(villageId);
        port->RunAction(75, static_cast<float>(slots), 0);
        for (int group = 1; group <= 5; ++group)
            port->RunAction(74, static_cast<float>(group), 1);
        return port;
    }

    testsupport::TempDir bundle;
    std::unique_ptr<testsupport::BareSave> save;
};

PortStage& stage()
{
    static PortStage shared;
    return shared;
}

void BM_TradePortDrawFiveOffersAmong500(benchmark::State& state)
{
    stage();
    std::unique_ptr<TradePort> port = PortStage::Port(11, 5);
    port->Activate();
    for (auto _ : state)
    {
        port->RerollAllOffers();
        benchmark::DoNotOptimize(port->GetActiveOffers().data());
    }
    state.counters["offers"] = static_cast<double>(port->GetActiveOffers().size());
}
BENCHMARK(BM_TradePortDrawFiveOffersAmong500)->Unit(benchmark::kMicrosecond);

void BM_TradePortActivateWithTenRunningOffers(benchmark::State& state)
{
    stage();
    // The first opening starts the ten offers; each later one finds them running.
    PortStage::Port(12, 10)->Activate();
    std::size_t restored = 0;
    for (auto _ : state)
    {
        std::unique_ptr<TradePort> port = PortStage::Port(12, 10);
        port->Activate();
        restored = port->GetActiveOffers().size();
        benchmark::DoNotOptimize(restored);
    }
    state.counters["restored"] = static_cast<double>(restored);
}
BENCHMARK(BM_TradePortActivateWithTenRunningOffers)->Unit(benchmark::kMicrosecond);

void BM_TradePortActionThroughTheVillage(benchmark::State& state)
{
    stage();
    VillageDefinition village(13);
    float group = 1;
    for (auto _ : state)
    {
        // Enabled then disabled, so that the list stays short.
        benchmark::DoNotOptimize(village.RunActionByIDWithParameters(74, group, 1));
        benchmark::DoNotOptimize(village.RunActionByIDWithParameters(74, group, 0));
        group = group < 50 ? group + 1 : 1;
    }
}
BENCHMARK(BM_TradePortActionThroughTheVillage);

} // namespace
