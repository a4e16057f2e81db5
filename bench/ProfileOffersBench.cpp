/*
 * Measures how long the profile takes to work out its current and special offers while promotions
 * switch some of them on and off. The stage writes a small bundle of config files to a scratch
 * directory, points the file utilities at it and loads Config from it, then sets up a profile
 * whose level and village match the promotions. The files must be written before Config loads, and
 * the profile's fields set before offers are asked for.
 */
#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Progress/Profile.h"
#include "support/ReadySave.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Makes the parent directories first. Binary mode keeps the line ends as given, and the temporary
// stream is closed when the statement ends, so the file is complete on return.
void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// 120 active offers of every mode, a global promotion and a village promotion for the player's
// level that switch 20 offers off and 10 on, and a profile that has seen and bought some.
struct OffersBenchStage
{
    std::filesystem::path root = std::filesystem::temp_directory_path() / "kv2bench-offers";

    OffersBenchStage()
    {
        std::filesystem::remove_all(root);
        std::string offers = "id,key,on,mode,contents,price,link,pics,pics2,store,v,f3,f4,order,items,t,product\r\n";
        const int modes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        for (int id = 1; id <= 120; ++id)
        {
            // The table is indexed by the remainder, so id 16 gives 16 % 13 = 3 and mode 4. Its
            // row is switched on, as 16 is no multiple of 7, has order 1, and names "product4",
            // which all rows of mode 4 share; rows of other modes take their own id.
            const int mode = modes[id % 13];
            offers += std::to_string(id) + ",key," + std::to_string(id % 7 != 0) + "," + std::to_string(mode) +
                      ",1;2;10;5;" + std::to_string(id) + ";0,1.99,-1,pic.png,-1,1,0,0,0," + std::to_string(id % 5) +
                      ",1,x,product" + std::to_string(mode == 4 ? 4 : id) + "\r\n";
        }
        writeFile(root / "bundle/Config/inapps.csv", offers);
        // Going by the header, the first row switches on 5, 15 to 45 and off 1 to 10, the second
        // on 55, 65 to 95 and off 11 to 20. Both rows carry the level 3 that is set on the profile
        // below, and the second starts with 2, the village set there.
        writeFile(root / "bundle/Config/promos.csv", "first,second,on,off\r\n"
                                                     "-1,3,5;15;25;35;45,1;2;3;4;5;6;7;8;9;10\r\n"
                                                     "2,3,55;65;75;85;95,11;12;13;14;15;16;17;18;19;20\r\n");
        writeFile(root / "bundle/Config/puzzle_def.csv", "id,kind,group\r\n");
        writeFile(root / "bundle/savekey.bin", "bench-key-0123456789");
        engine::FileUtilsApple::getInstance()->setBundlePath((root / "bundle").string());
        testsupport::useReadySave((root / "documents").string());
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        Config::GetInstance()->RebuildActiveInApps({1});
        Profile::Create();
        Profile* profile = Profile::GetInstance();
        profile->Level = 3;
        profile->LastActiveVillageID = 2;
        // Marks 30 offers as seen: 1, 5, 9 and so on up to 117.
        for (int id = 1; id <= 120; id += 4)
            profile->AlreadySeenSpecialOffers.insert(id);
        // Marks ten as bought: 3, 16, 29 and so on up to 120. Each leaves 3 when divided by 13, so
        // they are all offers of mode 4.
        for (int id = 3; id <= 120; id += 13)
            profile->PurchasedNonConsumableIAPs.insert(id);
    }
    ~OffersBenchStage()
    {
        Profile::Destroy();
        Config::Destroy();
        CloudSaveManager::DestroyInstance();
        std::filesystem::remove_all(root);
    }
};

void BM_GetCurrentOffersWithBothPromotions(benchmark::State& state)
{
    OffersBenchStage stage;
    const Profile* profile = Profile::GetInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize(profile->GetCurrentOffers());
    // Asks once more outside the loop, to report how many offers the measured call returns.
    state.counters["offers"] = static_cast<double>(profile->GetCurrentOffers().size());
}
BENCHMARK(BM_GetCurrentOffersWithBothPromotions)->Unit(benchmark::kMicrosecond);

void BM_GetSpecialOffersWithBothPromotions(benchmark::State& state)
{
    OffersBenchStage stage;
    Profile* profile = Profile::GetInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize(profile->GetSpecialOffers());
    state.counters["special"] = static_cast<double>(profile->GetSpecialOffers().size());
}
BENCHMARK(BM_GetSpecialOffersWithBothPromotions)->Unit(benchmark::kMicrosecond);

} // namespace
