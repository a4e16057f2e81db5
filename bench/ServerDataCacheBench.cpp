/*
 * Times how long the server data manager takes to save its cache while 200 queries wait in its
 * queue. The queue is built as a JSON document and loaded through Deserialize, so no query has to
 * be sent or appended one by one. The save manager is set up first, on a temporary directory, and
 * the finished entry is read back from it to report its size.
 */
#include "Foundation/CloudSaveManager.h"
#include "Online/ServerDataManager.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>

namespace {

// The queue is written after every append, so its cost grows with the queries still waiting.
void BM_SaveCacheWith200QueuedQueries(benchmark::State& state)
{
    const std::string documents = (std::filesystem::temp_directory_path() / "kv2bench-serverdata").string();
    // Files left by an earlier run are removed before the save manager is first asked for.
    std::filesystem::remove_all(documents);
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    engine::FileUtilsApple::getInstance()->setWritablePath(documents + "/");
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    CloudSaveHooks hooks;
    hooks.isSaveInitialized = [] { return true; };
    saves->setHooks(std::move(hooks));
    saves->enableSaveDumping();

    rapidjson::Document queue;
    queue.SetObject();
    rapidjson::Value queries(rapidjson::kArrayType);
    // Types cycle from 0 to 3, and only type 0 carries progress: query 8 has progress 8, query 9
    // has -1.
    for (int i = 0; i < 200; ++i)
    {
        rapidjson::Value query(rapidjson::kObjectType);
        query.AddMember("Type", i % 4, queue.GetAllocator());
        query.AddMember("UserID", "5f2c9a1e0b7d4c3a8e6f1d2b", queue.GetAllocator());
        // The identifier is copied into the document's allocator because the temporary string is
        // gone after this statement; the literals above need no copy.
        query.AddMember("QuestID", rapidjson::Value(("quest-" + std::to_string(i)).c_str(), queue.GetAllocator()),
                        queue.GetAllocator());
        query.AddMember("QuestProgress", i % 4 == 0 ? i : -1, queue.GetAllocator());
        queries.PushBack(query, queue.GetAllocator());
    }
    queue.AddMember("QueuedQueriesCache", queries, queue.GetAllocator());
    ServerDataManager* manager = ServerDataManager::GetInstance();
    manager->Deserialize(queue);

    for (auto _ : state)
        manager->saveCache();
    state.counters["queries"] = static_cast<double>(manager->getQueuedQueries().size());
    state.counters["entryKB"] =
        static_cast<double>(saves->readCache(ServerDataManager::kCacheEntryName).size()) / 1024.0;

    // Both singletons are destroyed so that a repeated run starts from fresh ones.
    ServerDataManager::Destroy();
    CloudSaveManager::DestroyInstance();
    std::filesystem::remove_all(documents);
}
BENCHMARK(BM_SaveCacheWith200QueuedQueries)->Unit(benchmark::kMillisecond);

} // namespace
