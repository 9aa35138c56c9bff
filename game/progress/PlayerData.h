#pragma once
// The player's progress: current level, coins, best score, owned and worn skins, the last free-coin
// time and the vibration switch. Each value lives in a field and under its own key of the preference
// store; LoadData restores them all at start-up, most operations write their key at once, and the
// application pause runs the bulk save.
//
// Keys: "unlockLevel" and "_currentEnterLv" (the level), "Coin", "BestScore", "Skin",
// "CollectStatusTable" (JSON, see CollectStatusJson), "LastFreeCoinTime" (TimeFormat, en-US),
// "Vibrate", "LevelDatas", "level<N>", "key_GotoMarket", "key_PeckLearned". A stored collect table or
// free-coin time that cannot be read is logged, kept under the key + ".corrupt" (".corrupt2", ".corrupt3",
// ... when an earlier, different text is already kept there) and replaced by its default for the session.
//
// Everything one player action changes reaches the store in one transaction, so that a crash keeps
// all of it or none: a purchase (BuySkin: the coins and the skin), a level passed (the chest's
// bonus, counted when it is paid and written by NextLevel with the level and the best score) and
// the free-coin reward (GrantFreeCoins: the coins and the claim time).
//
// The trace records each change of the balance: {"balance":...,"change":...}.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/PreferenceStore.h"
#include "engine/io/WallClock.h"
#include "game/config/OrderedMap.h"
#include "game/core/EAppLanguage.h"
#include "game/core/MonoSingleton.h"
#include "game/core/VibrateState.h"
#include "game/progress/DateTimePattern.h"

namespace peckish {

class PlayerData : public MonoSingleton<PlayerData> {
public:
    // One level's record, stored as JSON under "level<N>".
    struct LevelData {
        int BestScore = 0;
        int UnlockVoxelIndex = 0;
        int EnterTimes = 0;

        template <class V>
        void Fields(V& v) {
            v("BestScore", BestScore);
            v("UnlockVoxelIndex", UnlockVoxelIndex);
            v("EnterTimes", EnterTimes);
        }
        bool operator==(const LevelData&) const = default;
    };

    static constexpr std::string_view TimeFormat = "ddd MMM d HH:mm:ss zz00 yyyy";
    static constexpr std::string_view cultureInfo = "en-US";  // the names DateTimePattern writes and reads
    static constexpr int MAX_LEVEL_NUM = 200;  // levels; the debug switch takes numbers below it
    static constexpr const char* kCorruptSuffix = ".corrupt";

    std::function<void()> SaveDataMsg;  // called in the middle of the bulk save when set

    int vibrate =
        static_cast<int>(VibrateState::VibrateOff);  // a VibrateState; load makes it 0 (on) by default
    OrderedMap<int, int> CollectStatusTable;         // skin ID -> status: absent or 0 locked, 1 owned
    int currentSkinIndex = 0;                        // ID of the worn skin (1001, ...)
    int currentCoin = 0;
    int bestScore = 0;
    engine::LocalDateTime lastFreeCoinTime = DateTimePattern::MinValue();  // the last free-coin reward
    std::optional<OrderedMap<int, LevelData>> levelDatas;                  // empty until LoadLevelData
    int GetCoinAdNeedTime = 0;                                             // kept; no rule reads it

    // The scene-object singleton's hook: nothing beyond the base.
    void Init() override;
    // Pausing (not resuming) runs the bulk save.
    void OnApplicationPause(bool paused) override;

    // ---- Start-up and saving ----
    void LoadData();
    // Writes the level, the worn skin and the free-coin time. Skipped, with a warning, before
    // LoadData has run: the constructed values would overwrite the stored progress.
    void SaveData();

    // Every store write made while one lives is written in one transaction when it ends.
    struct Action : engine::PreferenceStore::Batch {
        Action() : Batch(engine::PreferenceStore::Default()) {}
    };

    // ---- Level ----
    int CurrentEnterLv() const { return _currentEnterLv; }
    int UnlockLevel() const { return _unlockLevel; }  // the highest level entered this run
    // The level passed: the next level, the coins (with the chest's bonus) and the best score, in
    // one transaction.
    void NextLevel();
    void PreLevel();
    void DebugSwithLevel(int levelIndex);
    // Before start-up: makes `level` the saved level, the one the game starts on (the program's
    // --level with the main scene). Both level keys are written, as a passed level writes them.
    static void StoreStartLevel(int level);
    void SaveCurrentLevel();
    void SaveUnlockLevel();
    void LoadUnlockLevel();

    // ---- Coins ----
    int GetCoin() const { return currentCoin; }
    void AddCoin(int num);
    // The chest's bonus: counted at once, written by NextLevel together with the level it ends, so
    // that a game killed in between plays the level (and wins the bonus) again.
    void AddLevelBonus(int num);
    bool UseCoin(int num);
    // The free-coin reward: `num` coins and the claim time (now), in one transaction.
    void GrantFreeCoins(int num);
    void SaveCoin();
    void LoadCoin();

    // ---- Best score ----
    int GetBestScore() const { return bestScore; }
    void SetBestScore(int score);
    void SaveBestScore();
    void LoadBestScore();

    // ---- Skins ----
    int GetCurrentSkinIndex() const { return currentSkinIndex; }
    void SetCurrentSkinIndex(int newIndex);
    void SaveCurrentSkinIndex();
    void LoadSkin();
    int GetCollectStatus(unsigned int index) const;
    const OrderedMap<int, int>& GetCollectStatus() const { return CollectStatusTable; }
    void ChangeCollectStatus(int index, int status);
    // A purchase in one transaction: `price` coins paid for skin `id`, which is owned and worn. False,
    // and nothing changed, when the balance is below the price.
    bool BuySkin(int id, int price);
    void SaveCollectStatus();
    void LoadCollectStatus();
    void OnNewCollectUnlocked(int index);

    // ---- Free-coin time ----
    void UpdateLastFreeCoinTime();
    const engine::LocalDateTime& GetLastFreeCoinTime() const { return lastFreeCoinTime; }
    void SaveLastFreeCoinTime();
    void LoadLastFreeCoinTime();
    void UpdateNeedTime();

    // ---- Vibration ----
    VibrateState GetVibrate() const { return static_cast<VibrateState>(vibrate); }
    void SetVibrateValue(VibrateState value);
    void SaveVibrate();
    void LoadVibrate();

    // ---- Language ----
    // Reading answers English, whatever was set, and remembers that; the language is not stored.
    EAppLanguage CurrentLanguage();
    void SetCurrentLanguage(EAppLanguage language) { _currenLanguage = language; }

    // ---- Level records, rating, device class ----
    void LoadLevelData();
    void SaveLevelData();
    std::optional<LevelData> GetLevelData(int level) const;
    bool IsLevelFinished(int level) const;
    bool IsAllLevelFinished() const;
    void RecordPlayerEvaluate();
    bool IsPlayerEvaluated() const;

    // ---- Hints ----
    // The player has pecked once (a tap in flight): the HUD's "Tap to peck!" is not needed any more.
    // Stored as 1 under "key_PeckLearned", written the first time only.
    void RecordPeckLearned();
    bool IsPeckLearned() const;
    // A processor above 2000 MHz and memory above 4095 MB, as the device profile reports them.
    bool CheckAndroidHighDevice() const;

    // The pattern of TimeFormat, with which the free-coin time is written and read.
    static const DateTimePattern& FreeCoinTimePattern();

    // For a store seeded from outside: "" when `value` is of the kind the game keeps `key` in (or
    // the key is not one of the game's), else the kind it needs ("an int (a whole number, such as
    // 12)"). The game's keys are those listed above, "level<N>", the sound volumes
    // ("LOCAL_KEY_MUSIC", "LOCAL_KEY_SOUND", floats), "First_Open" and the ".corrupt" copies.
    static std::string KindNeeded(const std::string& key, const engine::PreferenceStore::Value& value);

private:
    // The key under which a damaged value of `key` holding `text` is kept: key + ".corrupt", or the
    // first of ".corrupt2", ".corrupt3", ... that is free or already holds that text.
    static std::string BackupKey(const std::string& key, const std::string& text);
    // Logs why the stored text of `key` cannot be read and keeps it under its backup key.
    static void KeepDamaged(const std::string& key, const std::string& text, const std::string& why,
                            const std::string& fallback);
    // A trace line when the balance differs from the one last reported.
    void TraceCoins();

    EAppLanguage _currenLanguage = EAppLanguage::Default;  // what CurrentLanguage last answered
    int _currentEnterLv = 1;                               // the level played, 1-based
    int _unlockLevel = 1;                                  // raised by NextLevel; not stored
    bool m_loaded = false;                                 // LoadData has run
    int m_savedCoin = 0;                                   // the balance the trace last reported
};

}  // namespace peckish
