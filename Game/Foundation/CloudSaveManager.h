#pragma once

#include "Foundation/ICloudSave.h" // the default argument below destroys a pointer to it

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

// What the save storage needs from the start-up stages, the settings, the director and the
// scenes, which are built elsewhere and connected here. Unset flags read false, an unset
// storage choice reads 0 (undefined), unset actions do nothing; unset director hooks pause and
// resume the engine's director.
struct CloudSaveHooks
{
    std::function<bool()> isSaveInitialized;         // the start-up stage that loads the save is done
    std::function<bool()> isStaticConfigInitialized; // the static configuration stage is done
    std::function<std::int32_t()> getSelectedSaveStorage; // 0 undefined, 1 local, 2 cloud
    std::function<void(std::int32_t)> storeSelectedSaveStorage; // sets it and saves the settings
    std::function<void()> pauseDirector;
    std::function<void()> resumeDirector;
    // Replaces the running scene by the cloud transition, which builds its next scene with
    // `buildNextScene` while the screen is covered.
    std::function<void(std::function<engine::Scene*()> buildNextScene)> replaceSceneWithClouds;
    std::function<void()> cleanupAllDynamics;   // destroys the save-backed managers
    std::function<engine::Scene*()> createMainMenu;
    std::function<void()> cancelAllNotifications;
    // A write of the save failed behind the game: told once, until a write of it lands again.
    std::function<void()> saveWriteFailed;
};

// Every persistent entry of the game lives in one of three 1 MiB in-memory zip archives (save,
// cache and a spare that every rebuild writes into), enciphered with traditional zip
// encryption. This class decides when they reach their container files in the documents
// directory (or the cloud container for the save) and keeps rotating backups of the save.
// Main thread only. Its dumps hand copies of the dirty archives to the save writer, which
// writes, syncs, rotates and renames behind the main thread; a read of the files waits for
// what was handed to the writer first. A write that fails there is logged on this thread and
// tried again a little later; the quit paths wait for the writer.
class CloudSaveManager
{
public:
    static constexpr std::int64_t kArchiveCapacity = 0x100000;
    static constexpr std::int32_t kCurrentSaveVersion = 1522;

    // Made on the first call, destroyed at process exit, or earlier by DestroyInstance so that
    // the next GetInstance starts over (tests that change the documents directory).
    static CloudSaveManager* GetInstance();
    static void DestroyInstance();
    // Replaces the instance by one over the given cloud storage (null: none).
    static CloudSaveManager* CreateInstance(std::unique_ptr<ICloudSave> cloudSave);

    // The game uses GetInstance; tests and tools may own their own. A null `cloudSave` means
    // no cloud storage on this build: everything stays local.
    explicit CloudSaveManager(std::unique_ptr<ICloudSave> cloudSave = nullptr);
    ~CloudSaveManager();
    CloudSaveManager(const CloudSaveManager&) = delete;
    CloudSaveManager& operator=(const CloudSaveManager&) = delete;

    void setHooks(CloudSaveHooks hooks);
    const CloudSaveHooks& getHooks() const { return mHooks; }

    // Entries. A length of -1 stores a zero-terminated text with its zero byte. A write or
    // removal answers true when it was only counted (noDump, a transaction or a scene change
    // open) or its dump was handed to the writer; false when the archive could not take it or
    // the dump was refused. An archive not loaded yet is loaded from its file before any entry
    // operation. The save operations stop the program before the save stage.
    bool writeSave(std::string name, const char* data, std::int64_t length, bool noDump = false);
    // The same as writeSave without noDump (the time manager's name for it).
    bool writeSaveInBackground(std::string name, const char* data, std::int64_t length);
    std::string readSave(std::string name);
    bool removeSave(std::string name, bool noDump = false);
    bool doesSaveExist(std::string name);
    bool writeCache(std::string name, const char* data, std::int64_t length, bool noDump = false);
    std::string readCache(std::string name);
    bool removeCache(std::string name, bool noDump = false);
    bool doesCacheExist(std::string name);

    // The settings archive "stgs.mrwsave", one entry rewritten at a time on disk, by the
    // writer; true once handed to it.
    bool writeSettings(std::string name, const char* data, std::int64_t length);
    std::string readSettings(std::string name);

    // Archives in memory. The rebuilds write into `target` and answer its used bytes, or -1 on
    // an archive error (including running out of capacity and a damaged source entry, so no
    // entry is ever silently dropped). A `sourceUsed` below 1 means no source archive.
    static std::int64_t writeMemoryArchive(const char* source, std::int64_t sourceUsed, char* target,
                                           std::int64_t capacity, std::string name, const char* data,
                                           std::int64_t length);
    static std::int64_t deleteFromMemoryArchive(const char* source, std::int64_t sourceUsed, char* target,
                                                std::int64_t capacity, std::string name);
    // Empty when sourceUsed is below 1 or the entry is missing.
    static std::string readMemoryArchive(const char* source, std::int64_t sourceUsed, std::string name);
    static bool doesMemoryArchiveContain(const char* source, std::int64_t sourceUsed, std::string name);
    // 20 non-zero bytes (the string's c_str adds the zero); stops the program when the
    // resource it is made from is missing or not 20 bytes long.
    static std::string getArchivePassphrase();
    // Leading "/" and "./" removed; a name made only of them is kept as it is.
    static std::string normalizeEntryName(const std::string& name);

    // Container files: "mrw", version (LE), "$", CRC-32 of the archive (LE), "$", the archive.
    bool writeMemoryToMRWFile(const std::string& path, const char* data, std::int64_t length,
                              std::int32_t version);
    // The archive's length; 0 when the file cannot be opened (version and checksum untouched),
    // which is also the answer for anything that is no regular file.
    std::int64_t readMRWFileToMemory(const std::string& path, char* buffer, std::int64_t capacity,
                                     std::int32_t& version, std::uint32_t& checksum);
    // -1 missing or damaged, 0 without a header, else the version.
    std::int32_t getMRWFileVersion(const std::string& path);
    // Every entry reads in full; from version 1522 on the checksum must match too.
    static bool isValidArchive(const char* data, std::int64_t length, std::int32_t version,
                               std::uint32_t checksum);
    std::int32_t getSaveMRWFileVersion();
    std::int32_t getCurrentSaveVersion() const { return kCurrentSaveVersion; }
    // Makes `source` backup 0 beside `base` and the old backup 0 backup 1; on failure every copy
    // stays where it was.
    bool backupFile(const std::string& source, const std::string& base);
    // Neither side is opened through a link, nor a FIFO waited on.
    bool copyFile(const std::string& from, const std::string& to);
    // A regular file is there; a link, even to one, or a directory is no copy of anything.
    bool doesFileExist(const std::string& path);
    bool writeArchive(const std::string& path, std::string name, const char* data, std::int64_t length);
    std::string readArchive(const std::string& path, std::string name);
    void createEmptyArchiveIfPossible(const std::string& path);
    void keepOldBackupCopy();

    // Transactions and dumping.
    void startSaveTransaction();
    void finishSaveTransaction();
    void startSceneTransitionTransaction();
    void finishSceneTransitionTransaction();
    bool isSceneTransitionTransactionInProgress() const { return mbSceneTransitionTransactionInProgress; }
    void enableSaveDumping();
    bool isSaveDumpingEnabled() const { return mbSaveDumpingEnabled; }
    // Writes the dirty archives on this thread, once the writer is done; an archive whose write
    // failed stays dirty for the next dump. For the quit paths: play hands its dumps to the writer.
    bool dumpSaveContentsToFile();
    // Waits for the writes handed to the save writer and logs how they went.
    void finishBackgroundWrites();
    // The same for the game's instance, when there is one (the quit path).
    static void FinishBackgroundWritesOfInstance();
    // Writes the newest whole state: inside a scene change everything written so far (each
    // group of writes closed) goes to disk; a group still open is never written half.
    void appDidEnterBackground();
    // The process ends: the open scene change's undo runs (what a half-made change must give
    // back), the newest whole state is written and the writer is waited for.
    void appWillTerminate();
    // The game's instance, when there is one; else only the writer is waited for.
    static void TerminateInstance();
    // What a change of scene under way must put right when the process ends before the change is
    // whole (an entry's price paid for a board that holds no saved state yet). Whoever sets it
    // clears it once the change is whole; it runs at most once.
    void setUnfinishedChangeUndo(std::function<void()> undo);
    void clearUnfinishedChangeUndo() { mUnfinishedChangeUndo = nullptr; }
    bool hasUnfinishedChangeUndo() const { return static_cast<bool>(mUnfinishedChangeUndo); }
    // The call that makes a written file durable, for every manager and the writer; null is
    // fsync. Tests put a slow, failing or counting one in its place.
    using SyncCall = int (*)(int fd);
    static void SetSyncCall(SyncCall call);
    void appWillEnterForeground();
    // False when a file (or the cloud copy) is still there afterwards.
    bool deleteWholeSave();

    // Storage choice.
    // True only while the game's instance has a cloud storage to offer.
    static bool IsCloudSupported();
    bool isCloudEnabledOnDevice();
    bool isCloudTurnedOnForApp();
    bool isCloudInUse();
    void authenticateCloud(std::function<void(bool)> callback);
    void switchToCloudSave(bool force);
    bool doesCloudSaveExist();
    bool hasCloudSaveConflicts();
    bool resolveCloudSaveConflicts();
    void toggleSaveSourceWithTransitionToMainMenu();
    // For the debug menu: the cloud container emptied (false when the copy is still there), and
    // its description ("ERROR" without one).
    bool deleteCloudSave();
    std::string getCloudDebugInfoString();

    // The documents directory (ending in "/") and the save container's current path.
    std::string getDocumentsPath() const;
    std::string getSaveFilePath();

    // The archives with every entry written so far built in (here, once the writer is done).
    const char* getSaveMemoryArchive();
    const char* getCacheMemoryArchive();
    const char* getTempMemoryArchive();
    std::int64_t getSaveMemoryArchiveUsed();
    std::int64_t getCacheMemoryArchiveUsed();
    std::int32_t getSaveCallsInTransaction() const { return miSaveCallsInTransaction; }
    bool isSaveArchiveDirty() const { return mbSaveArchiveDirty; }
    bool isCacheArchiveDirty() const { return mbCacheArchiveDirty; }

private:
    enum class Rebuild
    {
        Write,
        Remove
    };

    bool isSaveInitialized() const;
    std::int32_t getSelectedSaveStorage() const;
    bool isSaveInCloudDirectory();

    void ensureSaveLoaded();
    void ensureCacheLoaded(const std::string& entryBeingRead);
    void loadSaveArchive(const std::string& path, bool usable);
    void loadCacheArchive(const std::string& entryBeingRead);
    // Rebuilds the save or cache archive into the spare buffer and swaps them; false (the
    // archive kept as it was) when the rebuild failed.
    bool rebuildArchive(bool save, Rebuild kind, const std::string& name, const char* data,
                        std::int64_t length);
    std::int64_t rebuildFromSalvage(bool save, Rebuild kind, const std::string& name, const char* data,
                                    std::int64_t length);
    bool countOrDump(bool noDump);

    // Entries written since the archive in memory was last built: the writer deflates and
    // enciphers them into a copy of it, and this thread takes the built copy back.
    struct PendingEntry
    {
        std::shared_ptr<const std::string> bytes; // null: removed
        std::uint64_t generation = 0;             // of its newest write
        std::uint64_t order = 0;                  // of its first write, so new entries keep their order
    };
    struct BuiltArchive;
    struct HandedEntry;
    struct ArchiveLayer
    {
        std::map<std::string, PendingEntry> pending;
        std::uint64_t generation = 0;      // of the newest write
        std::uint64_t builtGeneration = 0; // every write up to it is in the archive in memory
        std::vector<std::shared_ptr<BuiltArchive>> handed;
        bool buildHere = false; // the writer could not build it: the next dump builds it here
    };
    ArchiveLayer& layerOf(bool save) { return save ? mSaveLayer : mCacheLayer; }
    // False when the entry might not fit: then it is built here at once, so that a full archive
    // still refuses the write that does not fit.
    bool mayDefer(bool save, const std::string& name, std::int64_t length);
    void deferEntry(bool save, const std::string& name, std::shared_ptr<const std::string> bytes);
    // Null when the entry is not pending; else what it holds (null when removed).
    const PendingEntry* pendingEntry(bool save, const std::string& name);
    void adoptBuiltArchives();
    // Waits for the writer, then builds what is still pending here.
    void buildPendingHere(bool save);
    // The archive in memory is replaced or emptied: nothing pending or handed applies to it.
    void dropPending(bool save);
    // What the writer is given for the layer's next dump: the copy it builds and the entries.
    std::pair<std::shared_ptr<BuiltArchive>, std::shared_ptr<const std::vector<HandedEntry>>>
    handOver(ArchiveLayer& layer);
    static bool buildHandedArchive(const std::vector<char>& base, const std::vector<HandedEntry>& entries,
                                   BuiltArchive& built, const char* which);
    bool writeEntry(bool save, std::string name, const char* data, std::int64_t length, bool noDump);
    bool removeEntry(bool save, std::string name, bool noDump);
    std::string readEntry(bool save, const std::string& name);
    bool doesEntryExist(bool save, const std::string& name);
    bool queueDump();
    void dumpNewestWholeState();
    void collectBackgroundResults();
    void postSettingsWrite(int slot);
    // On this thread, after the writer told of a failed write: a retry a little later, each
    // one waiting twice as long as the one before, up to a minute.
    void noticeFailedWrite();
    void retryFailedWrites();
    static void NoticeFailedWrite(const CloudSaveManager* owner);

    // A container written whole into the temporary file, then renamed over `path`; each logs
    // one line naming `path` and the reason when it fails, and leaves no temporary file. They
    // run on the save writer too, so they take the documents directory instead of asking.
    static bool writeContainerToTemp(const std::string& documents, const std::string& path, const char* data,
                                     std::int64_t length, std::int32_t version);
    static bool replaceWithTemp(const std::string& documents, const std::string& path);
    static std::string tempPathFor(const std::string& documents, const std::string& path);
    static void logWriteFailure(const std::string& path, const char* step, int error);
    // Renames what is at `path` (a file that no longer reads, or no regular file at all) to
    // "<path>.damaged" (or the next free number); it is never deleted.
    void keepDamagedCopy(const std::string& path);

    void readSaveFile(const std::function<void(const std::string&, bool)>& access);
    void writeSaveFile(const std::function<void(const std::string&, bool)>& access);
    bool writeSaveContainer(const std::string& path, bool usable);
    // The writes themselves, on this thread or the save writer's, never on both at once.
    bool writeSaveContainerNow(const std::string& documents, const std::string& path, const char* data,
                               std::int64_t length);
    static bool writeCacheContainerNow(const std::string& documents, const char* data, std::int64_t length);
    static bool writeArchiveNow(const std::string& documents, const std::string& path, const std::string& name,
                                const char* data, std::int64_t length);
    void checkSaveChangedOnDisk();

    std::unique_ptr<ICloudSave> mpCloudSave;
    std::unique_ptr<char[]> mpArchiveBlock; // the three buffers, in any order
    bool mbCloudEnabledOnDevice = false;
    bool mbCloudTurnedOnForApp = false;
    bool mbSceneTransitionTransactionInProgress = false;
    std::int32_t miTransactionRetainCounter = 0;
    std::int32_t miSaveCallsInTransaction = 0;
    bool mbSaveDumpingEnabled = false;
    bool mbSaveArchiveDirty = false;
    bool mbSaveFailureTold = false;
    bool mbCacheArchiveDirty = false;
    bool mbBackupsRotatedForPendingWrite = false; // used only by the container writes
    std::function<void()> mUnfinishedChangeUndo;
    bool mbSaveWritesRefused = false; // the save's file could not be reached when it was loaded
    bool mbFreshStartLogged = false;
    char* mpSaveMemoryArchive = nullptr;
    char* mpCacheMemoryArchive = nullptr;
    char* mpTempMemoryArchive = nullptr;
    std::int64_t miSaveMemoryArchiveUsed = 0;
    std::int64_t miCacheMemoryArchiveUsed = 0;
    std::string msSaveLoadedFrom; // the copy the save archive came from; empty for a fresh one
    // The copies handed to the writer, kept for the next dump so that it reuses their memory.
    std::shared_ptr<std::vector<char>> mpSaveSnapshot;
    std::shared_ptr<std::vector<char>> mpCacheSnapshot;
    struct SettingsWrite
    {
        std::string name;
        std::string bytes;
        bool failed = false;
    };
    std::map<int, SettingsWrite> mmSettingsWrites; // by slot, the newest handed to the writer
    std::uint64_t miRetryTimer = 0;
    double mdRetryDelay = 0.0;

    ArchiveLayer mSaveLayer;
    ArchiveLayer mCacheLayer;

    CloudSaveHooks mHooks;
};
