/*
 * Moves the player's progress between plain fields and the preference store. The Load methods fill
 * the fields at start-up with stored values or defaults, and a setter usually changes its field
 * and then writes the key through the matching Save method. Changes that must land together open
 * an Action first, so their writes form one batch that ends with the scope. Coin changes also pass
 * through TraceCoins, which compares the balance with the last one reported. A damaged collect
 * table or free-coin time is copied by KeepDamaged before a default replaces it in memory.
 */
#include "game/progress/PlayerData.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "engine/io/JsonUtility.h"
#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/Trace.h"
#include "engine/platform/DeviceProfile.h"
#include "game/progress/CollectStatusJson.h"
#include "game/services/SoundManager.h"

namespace peckish {

ENGINE_COMPONENT(PlayerData);

namespace {

const std::string kUnlockLevel = "unlockLevel";
const std::string kCurrentEnterLv = "_currentEnterLv";
const std::string kCoin = "Coin";
const std::string kBestScore = "BestScore";
const std::string kSkin = "Skin";
const std::string kCollectStatusTable = "CollectStatusTable";
const std::string kLastFreeCoinTime = "LastFreeCoinTime";
const std::string kVibrate = "Vibrate";
const std::string kLevelDatas = "LevelDatas";
const std::string kLevelPrefix = "level";
const std::string kGotoMarket = "key_GotoMarket";
const std::string kPeckLearned = "key_PeckLearned";

// Each load of the collect table marks this skin as owned, which makes it a valid fallback when
// the stored worn skin is missing or locked.
constexpr int kStartingSkin = 1001;

engine::PreferenceStore& Store() {
    return engine::PreferenceStore::Default();
}

// A sum held within the 32-bit range: a balance or a level number never wraps around.
int Saturated(int64_t value) {
    // Callers widen one operand to int64_t before adding, because an int sum would already have
    // overflowed before it got here. With 2147483647 coins, adding 1 gives 2147483648, which is
    // clamped back to 2147483647.
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string LevelKey(int level) {
    return kLevelPrefix + std::to_string(level);
}

}  // namespace

void PlayerData::Init() {
    MonoSingleton<PlayerData>::Init();
}

void PlayerData::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

// ---- Start-up and saving ----

void PlayerData::LoadData() {
    LoadUnlockLevel();
    // _unlockLevel keeps its constructed value.
    LoadCollectStatus();
    // The collect table must be loaded before this: LoadSkin looks the worn skin up in it, and an
    // empty table would send it to the starting skin.
    LoadSkin();
    LoadCoin();
    LoadBestScore();
    LoadLastFreeCoinTime();
    LoadVibrate();
    m_loaded = true;
}

void PlayerData::SaveData() {
    if (!m_loaded) {
        engine::Log::Warning(
            "player data: not loaded yet, so the bulk save is skipped and the stored progress kept");
        return;
    }
    // Coins are left out of the bulk save: a bonus counted by AddLevelBonus must not reach the
    // store on a pause before NextLevel has written the level it belongs to.
    SaveCurrentLevel();
    SaveUnlockLevel();
    if (SaveDataMsg) SaveDataMsg();
    // Written again after the callback, so a level number changed by SaveDataMsg is the one that
    // stays under this key.
    SaveCurrentLevel();
    SaveCurrentSkinIndex();
    SaveLastFreeCoinTime();
}

// ---- Level ----

void PlayerData::NextLevel() {
    _currentEnterLv = Saturated(int64_t{_currentEnterLv} + 1);
    if (_unlockLevel < _currentEnterLv) _unlockLevel = _currentEnterLv;
    // The batch opens before the first write and ends when the function returns, so the four saves
    // are stored together. A save moved above this line could survive a crash without the others.
    Action pass;
    SaveCurrentLevel();
    SaveUnlockLevel();
    // A bonus from AddLevelBonus is stored here. It was traced when it was counted, so an
    // unchanged balance adds no second trace line.
    SaveCoin();
    SaveBestScore();
}

void PlayerData::PreLevel() {
    _currentEnterLv = std::max(1, Saturated(int64_t{_currentEnterLv} - 1));
    SaveCurrentLevel();
}

void PlayerData::DebugSwithLevel(int levelIndex) {
    if (levelIndex >= MAX_LEVEL_NUM) {
        engine::Log::Error("no level idex " + std::to_string(levelIndex));
        return;
    }
    _currentEnterLv = levelIndex;
    SaveCurrentLevel();
}

void PlayerData::StoreStartLevel(int level) {
    // LoadUnlockLevel reads this key, so it is the one that decides the level at the next start.
    Store().SetInt(kUnlockLevel, level);
    Store().SetInt(kCurrentEnterLv, level);
}

void PlayerData::SaveCurrentLevel() {
    Store().SetInt(kCurrentEnterLv, _currentEnterLv);
}

void PlayerData::SaveUnlockLevel() {
    Store().SetInt(kUnlockLevel, _currentEnterLv);
}

void PlayerData::LoadUnlockLevel() {
    _currentEnterLv = Store().GetInt(kUnlockLevel, 1);
}

// ---- Coins ----

void PlayerData::AddCoin(int num) {
    currentCoin = Saturated(int64_t{currentCoin} + num);
    SaveCoin();
}

void PlayerData::AddLevelBonus(int num) {
    currentCoin = Saturated(int64_t{currentCoin} + num);
    // The bonus reaches the trace here but not the store. With 100 coins and a bonus of 50, the
    // trace reports a balance of 150 and a change of 50 while the "Coin" key still holds 100.
    TraceCoins();
}

bool PlayerData::UseCoin(int num) {
    if (currentCoin < num) return false;
    currentCoin = Saturated(int64_t{currentCoin} - num);
    SaveCoin();
    return true;
}

void PlayerData::GrantFreeCoins(int num) {
    Action reward;
    UpdateLastFreeCoinTime();
    AddCoin(num);
}

void PlayerData::SaveCoin() {
    Store().SetInt(kCoin, currentCoin);
    TraceCoins();
}

void PlayerData::TraceCoins() {
    // Every change of the balance reaches the trace, whichever way it was made.
    if (currentCoin != m_savedCoin)
        engine::Trace::Write("coins",
                             {{"balance", currentCoin}, {"change", int64_t{currentCoin} - m_savedCoin}});
    m_savedCoin = currentCoin;
}

void PlayerData::LoadCoin() {
    currentCoin = Store().GetInt(kCoin, 0);
    // Taking the restored balance as already reported keeps start-up from tracing it as a gain
    // from 0.
    m_savedCoin = currentCoin;
}

// ---- Best score ----

void PlayerData::SetBestScore(int score) {
    if (bestScore < score) bestScore = score;
    SaveBestScore();
}

void PlayerData::SaveBestScore() {
    Store().SetInt(kBestScore, bestScore);
}

void PlayerData::LoadBestScore() {
    bestScore = Store().GetInt(kBestScore, 0);
}

// ---- Skins ----

void PlayerData::SetCurrentSkinIndex(int newIndex) {
    currentSkinIndex = newIndex;
    SaveCurrentSkinIndex();
}

void PlayerData::SaveCurrentSkinIndex() {
    Store().SetInt(kSkin, currentSkinIndex);
}

void PlayerData::LoadSkin() {
    currentSkinIndex = Store().GetInt(kSkin, 0);
    const int* status = CollectStatusTable.Find(currentSkinIndex);
    // With no stored skin the ID is 0, which has no entry in a fresh table, so a first run ends up
    // wearing 1001. A stored skin whose status is missing or 0 is replaced the same way.
    if (!status || *status == 0) currentSkinIndex = kStartingSkin;  // not written back
}

int PlayerData::GetCollectStatus(unsigned int index) const {
    const int* status = CollectStatusTable.Find(static_cast<int>(index));
    return status ? *status : 0;
}

void PlayerData::ChangeCollectStatus(int index, int status) {
    CollectStatusTable.Set(index, status);
    SaveCollectStatus();
}

bool PlayerData::BuySkin(int id, int price) {
    // Opened before the payment so that the coin, collect table and skin keys written below form
    // one batch. If UseCoin refuses, the batch ends with no writes in it.
    Action purchase;
    if (!UseCoin(price)) return false;
    ChangeCollectStatus(id, 1);
    SetCurrentSkinIndex(id);
    return true;
}

void PlayerData::SaveCollectStatus() {
    Store().SetString(kCollectStatusTable, CollectStatusJson::Write(CollectStatusTable));
}

void PlayerData::LoadCollectStatus() {
    const std::string text = Store().GetString(kCollectStatusTable, "");
    OrderedMap<int, int> table;
    std::string why;
    if (!text.empty() && !CollectStatusJson::Read(text, &table, &why)) {
        KeepDamaged(kCollectStatusTable, text, why, "only the starting skin is owned");
        table = OrderedMap<int, int>();
    }
    CollectStatusTable = std::move(table);
    // Set after every outcome, including a readable table that lacks this ID or marks it locked,
    // so LoadSkin's fallback is an owned skin.
    CollectStatusTable.Set(kStartingSkin, 1);  // not written back until the next change
}

void PlayerData::OnNewCollectUnlocked(int /*index*/) {}

// ---- Free-coin time ----

void PlayerData::UpdateLastFreeCoinTime() {
    lastFreeCoinTime = engine::WallClock::Now();
    SaveLastFreeCoinTime();
}

void PlayerData::SaveLastFreeCoinTime() {
    std::string text = FreeCoinTimePattern().Format(lastFreeCoinTime);
    engine::LocalDateTime readBack;
    // Reading the text back with the same pattern shows whether LoadLastFreeCoinTime could read
    // it; the parsed value itself is not used.
    if (!FreeCoinTimePattern().ParseExact(text, &readBack, nullptr)) {
        // A clock outside the years the format holds (one set to year 0) is not written as a time
        // the next start cannot read: the nearest one it can, in any time zone, is kept instead.
        constexpr int64_t kDay = 86400;
        const std::string clock = text;
        // A time zone offset is shorter than a day, so staying 86400 seconds inside both limits
        // keeps the local date within range. The field is changed too, so memory and store hold
        // the same time.
        lastFreeCoinTime = DateTimePattern::ToLocal(
            std::clamp(lastFreeCoinTime.unixSeconds, DateTimePattern::MinValue().unixSeconds + kDay,
                       DateTimePattern::MaxValue().unixSeconds - kDay));
        text = FreeCoinTimePattern().Format(lastFreeCoinTime);
        engine::Log::Warning("player data: the free-coin time " + clock +
                             " lies outside the years 1 to 9999 that are stored; it is kept as " + text);
    }
    Store().SetString(kLastFreeCoinTime, text);
}

void PlayerData::LoadLastFreeCoinTime() {
    if (!Store().HasKey(kLastFreeCoinTime)) {
        lastFreeCoinTime = engine::WallClock::Now();  // not written back
        return;
    }
    const std::string text = Store().GetString(kLastFreeCoinTime, "");
    std::string why;
    if (!FreeCoinTimePattern().ParseExact(text, &lastFreeCoinTime, &why)) {
        KeepDamaged(kLastFreeCoinTime, text, why, "the free-coin time starts from now");
        lastFreeCoinTime = engine::WallClock::Now();
    }
}

void PlayerData::UpdateNeedTime() {}

// ---- Vibration ----

void PlayerData::SetVibrateValue(VibrateState value) {
    vibrate = static_cast<int>(value);
    SaveVibrate();
}

void PlayerData::SaveVibrate() {
    Store().SetInt(kVibrate, vibrate);
}

void PlayerData::LoadVibrate() {
    vibrate = Store().GetInt(kVibrate, static_cast<int>(VibrateState::VibrateOn));
}

// ---- Language ----

EAppLanguage PlayerData::CurrentLanguage() {
    _currenLanguage = EAppLanguage::English;
    return _currenLanguage;
}

// ---- Level records, rating, device class ----

void PlayerData::LoadLevelData() {
    // Created before the early return, so after this call the map exists even when nothing is
    // stored or the text cannot be read.
    levelDatas.emplace();
    if (!Store().HasKey(kLevelDatas)) return;
    std::string why;
    auto parsed =
        engine::JsonUtility::FromJson<OrderedMap<int, LevelData>>(Store().GetString(kLevelDatas), &why);
    if (parsed) {
        levelDatas = std::move(*parsed);
    } else {
        engine::Log::Error("player data: \"" + kLevelDatas + "\" cannot be read (" + why +
                           "); no level records");
    }
}

void PlayerData::SaveLevelData() {
    // The JSON utility writes the map object itself; it has no members it serialises.
    Store().SetString(kLevelDatas,
                      engine::JsonUtility::ToJson(levelDatas.value_or(OrderedMap<int, LevelData>())));
}

std::optional<PlayerData::LevelData> PlayerData::GetLevelData(int level) const {
    // Reads the level's own key, such as "level12", and not the levelDatas map, so it does not
    // depend on LoadLevelData. A missing key is a normal answer and is not logged; an unreadable
    // record is logged and also gives nullopt.
    const std::string key = LevelKey(level);
    if (!Store().HasKey(key)) return std::nullopt;
    std::string why;
    std::optional<LevelData> record = engine::JsonUtility::FromJson<LevelData>(Store().GetString(key), &why);
    if (!record) engine::Log::Error("player data: \"" + key + "\" cannot be read (" + why + ")");
    return record;
}

bool PlayerData::IsLevelFinished(int level) const {
    return Store().HasKey(LevelKey(level));
}

bool PlayerData::IsAllLevelFinished() const {
    return IsLevelFinished(MAX_LEVEL_NUM);
}

void PlayerData::RecordPlayerEvaluate() {
    Store().SetInt(kGotoMarket, 1);
}

bool PlayerData::IsPlayerEvaluated() const {
    return Store().HasKey(kGotoMarket);
}

void PlayerData::RecordPeckLearned() {
    if (!Store().HasKey(kPeckLearned)) Store().SetInt(kPeckLearned, 1);
}

bool PlayerData::IsPeckLearned() const {
    return Store().HasKey(kPeckLearned);
}

bool PlayerData::CheckAndroidHighDevice() const {
    const engine::platform::DeviceProfile& device = engine::platform::DeviceProfile::Current();
    return device.processorFrequencyMHz > 2000 && device.systemMemoryMB > 4095;
}

// ---- Helpers ----

const DateTimePattern& PlayerData::FreeCoinTimePattern() {
    static const DateTimePattern pattern = [] {
        std::string error;
        std::optional<DateTimePattern> compiled = DateTimePattern::Compile(TimeFormat, &error);
        if (!compiled) {
            engine::Log::Error(error);
            std::abort();  // TimeFormat is a constant this notation reads
        }
        return *compiled;
    }();
    return pattern;
}

std::string PlayerData::KindNeeded(const std::string& key, const engine::PreferenceStore::Value& value) {
    enum class Kind { None, Int, Float, String };
    static const std::unordered_map<std::string, Kind> kKinds = {
        {kUnlockLevel, Kind::Int},
        {kCurrentEnterLv, Kind::Int},
        {kCoin, Kind::Int},
        {kBestScore, Kind::Int},
        {kSkin, Kind::Int},
        {kVibrate, Kind::Int},
        {kGotoMarket, Kind::Int},
        {kPeckLearned, Kind::Int},
        {"First_Open", Kind::Int},
        {kCollectStatusTable, Kind::String},
        {kLastFreeCoinTime, Kind::String},
        {kLevelDatas, Kind::String},
        {SoundManager::LOCAL_KEY_MUSIC, Kind::Float},
        {SoundManager::LOCAL_KEY_SOUND, Kind::Float},
    };
    auto allDigits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    Kind kind = Kind::None;
    // Exact names are tried first, then the numbered families. Calling rfind with position 0 tests
    // only the start of the key, so "level12" matches and "mylevel12" does not.
    if (auto it = kKinds.find(key); it != kKinds.end()) {
        kind = it->second;
    } else if (key.rfind(kLevelPrefix, 0) == 0 &&
               allDigits(std::string_view(key).substr(kLevelPrefix.size()))) {
        kind = Kind::String;  // "level12"
    } else {
        // The copies of damaged texts: "CollectStatusTable.corrupt", "LastFreeCoinTime.corrupt2", ...
        for (const std::string& text : {kCollectStatusTable, kLastFreeCoinTime}) {
            const std::string base = text + kCorruptSuffix;
            // Accepts the bare suffix or the suffix followed by digits, the forms BackupKey makes;
            // "CollectStatusTable.corruptX" is neither and stays an unknown key.
            if (key.rfind(base, 0) == 0 &&
                (key.size() == base.size() || allDigits(std::string_view(key).substr(base.size()))))
                kind = Kind::String;
        }
    }
    switch (kind) {
        case Kind::None:
            return "";
        case Kind::Int:
            return std::holds_alternative<int32_t>(value) ? "" : "an int (a whole number, such as 12)";
        case Kind::Float:
            return std::holds_alternative<float>(value) ? "" : "a float (a number with a point, such as 1.0)";
        case Kind::String:
            return std::holds_alternative<std::string>(value) ? "" : "a string (text in double quotes)";
    }
    return "";
}

std::string PlayerData::BackupKey(const std::string& key, const std::string& text) {
    const std::string base = key + kCorruptSuffix;
    for (int n = 1;; ++n) {
        std::string candidate = n == 1 ? base : base + std::to_string(n);
        // Loading leaves the damaged value under its own key, so the next start may meet it again;
        // reusing a copy with the same text avoids piling up duplicates. If ".corrupt" holds a
        // different text, n becomes 2 and ".corrupt2" is tried, and so on until one fits.
        if (!Store().HasKey(candidate) || Store().GetString(candidate, "") == text) return candidate;
    }
}

void PlayerData::KeepDamaged(const std::string& key, const std::string& text, const std::string& why,
                             const std::string& fallback) {
    const std::string backup = BackupKey(key, text);
    Store().SetString(backup, text);
    engine::Log::Error("player data: \"" + key + "\" cannot be read (" + why +
                       "); its text is kept under \"" + backup + "\" and " + fallback);
}

}  // namespace peckish
