#pragma once
// The desktop's ad mediation service: a local simulator with the calls and events of the real
// service, so the game's ad layer runs unchanged and every event it handles can be produced.
//
// - It initialises initDelaySeconds after InitializeSdk and loads each request after
//   loadLatencySeconds; whether a load gets an ad is drawn from a generator seeded by the settings,
//   so a run (and a test) repeats exactly. A request for a bad ad unit id (not 32 lowercase
//   hexadecimal characters), for a unit not prepared for that format, or before the service has
//   initialised fails with the format's failure event.
// - Events are raised from Tick, never inside the call that caused them: each is raised at the
//   earliest in the tick after the one in which it was caused, and delayed ones once their time has
//   come. While the application is paused (OnApplicationPause) the simulator's clock stands still and
//   nothing is raised, with one exception: a full-screen ad of its own is what pauses the app, as on
//   a phone, where the ad covers it. That ad plays on, its countdown running, while the events it
//   causes wait for the app to resume. In the background (SetInBackground: the window lost its
//   focus) everything stands still, the ad too.
// - A banner shows as soon as it has loaded, whether or not it was hidden before, until it is hidden
//   or destroyed. Showing an interstitial or a rewarded video uses up the unit's ad, opens an overlay
//   (AdOverlay) that covers the app (coversApp()) and takes the pointer from the game, and runs its
//   countdown. A rewarded video watched to its end sends its reward then; the close event follows
//   when it is closed. Closed earlier, it sends the close event only. In headless runs an overlay closes by
//   itself when its countdown ends, unless manualClose is set.
// - One-off events on demand: a click, an ad that expires, a show that fails, a reward that never
//   comes, a consent dialog that fails to load.
//
// The clock Tick takes is the real-time clock (Time::realtimeAsDouble(), simulated from the frame
// count in headless runs), so ads load and play on as the game's time scale changes.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Input.h"
#include "engine/io/Random.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/AdSimulatorSettings.h"
#include "engine/platform/BannerView.h"
#include "engine/platform/Signal.h"

namespace engine::platform {

enum class AdFormat { Banner, Interstitial, RewardedVideo };

// One call the game made on the service (queries are not recorded; the latest calls are kept).
struct AdSdkCall {
    std::string name;      // the method: "ShowBanner", "ShowRewardedVideo", ...
    std::string adUnitId;  // "" when the call has none
    std::string detail;    // "true"/"false" for switches, the units of a Prepare call joined by ","
};

class AdSimulator : public AdMediation {
public:
    static constexpr size_t kRecentCalls = 256;  // calls kept for tests; older ones are dropped

    explicit AdSimulator(AdSimulatorSettings settings = {});
    ~AdSimulator() override;
    AdSimulator(const AdSimulator&) = delete;
    AdSimulator& operator=(const AdSimulator&) = delete;

    // Once per frame, after the input is sampled and before the game's updates (the program's
    // frame-start hook), with the real-time clock in seconds.
    void Tick(double now);

    // ---- What shows, for the window and for tests ----
    AdOverlay overlay() const;
    // Every banner that has been requested and not destroyed, in ad unit order.
    std::vector<BannerView> banners() const;

    // Closes the overlay: the player's tap on the close button, a script's "ad close". With
    // watchEveryVideo a rewarded video closed during its countdown closes at its end instead.
    // False when no overlay shows.
    bool RequestClose();
    // The rest of a headless script's "FRAME ad ..." line: "close" or "click". False with `error`
    // for another command, or when there is nothing to close or click.
    bool RunScriptCommand(std::string_view command, std::string* error);

    // ---- One-off events on demand ----
    // Clicks the overlay's ad (a rewarded video's click also leaves the application), else the first
    // banner on the screen. False when there is nothing to click.
    bool Click();
    // OnAdExpandedEvent or OnAdCollapsedEvent for a banner on the screen.
    bool ExpandBanner(const std::string& adUnitId, bool expanded);
    // The loaded interstitial or rewarded video of the unit expires: it is dropped, and the
    // format's expired event follows. False when the unit holds no ad.
    bool Expire(AdFormat format, const std::string& adUnitId);
    void FailNextShow() { m_settings.failNextShow = true; }
    void WithholdNextReward() { m_settings.withholdNextReward = true; }
    void FailNextConsentLoad() { m_settings.failNextConsentLoad = true; }

    // ---- Inspection ----
    // Changes apply from the next call or tick (the seed only at construction).
    AdSimulatorSettings& settings() { return m_settings; }
    // The latest calls (at most kRecentCalls), oldest first.
    const std::deque<AdSdkCall>& calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    bool paused() const { return m_paused; }
    bool locationSupport() const { return m_locationSupport; }
    const AdSdkConfiguration& configuration() const { return m_configuration; }
    // While an overlay shows.
    bool holdsPointer() const { return m_holdsPointer; }

    // ---- The app ----
    // Raised with true when an interstitial or a rewarded video opens over the app and with false when
    // it closes; the app is paused in between (PlatformServices applies it).
    Signal<bool>& coversApp() { return m_coversApp; }
    // The whole app, ad and all, is in the background (or back in front).
    void SetInBackground(bool background) { m_background = background; }
    bool inBackground() const { return m_background; }

    static bool IsValidAdUnitId(std::string_view adUnitId);

    // ---- The service ----
    void InitializeSdk(const AdSdkConfiguration& configuration) override;
    bool IsSdkInitialized() const override { return m_initialized; }
    void EnableLocationSupport(bool enabled) override;
    void PrepareBanners(const std::vector<std::string>& adUnitIds) override;
    void PrepareInterstitials(const std::vector<std::string>& adUnitIds) override;
    void PrepareRewardedVideos(const std::vector<std::string>& adUnitIds) override;
    void RequestBanner(const std::string& adUnitId, BannerPosition position, BannerSize maxSize) override;
    void ShowBanner(const std::string& adUnitId, bool show) override;
    void DestroyBanner(const std::string& adUnitId) override;
    void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                               const std::string& userDataKeywords) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitialAd(const std::string& adUnitId) override;
    void RequestRewardedVideo(const std::string& adUnitId) override;
    bool HasRewardedVideo(const std::string& adUnitId) const override;
    void ShowRewardedVideo(const std::string& adUnitId) override;
    bool ShouldShowConsentDialog() const override;
    void LoadConsentDialog() override;
    void ShowConsentDialog() override;
    void GrantConsent() override;
    void RevokeConsent() override;
    bool CanCollectPersonalInfo() const override;
    void OnApplicationPause(bool paused) override;

private:
    enum class Load { Idle, Loading, Loaded };
    enum class Consent { Unknown, Granted, Revoked };

    struct Unit {
        bool prepared = false;
        Load load = Load::Idle;
        uint64_t generation = 0;  // a load that finishes for an older generation is dropped
        // Banners.
        bool created = false;
        bool visible = false;
        BannerPosition position = BannerPosition::BottomCenter;
        BannerSize size;
    };
    struct Pending {
        double due;
        uint64_t seq;
        uint64_t tick;  // the tick it was queued in; it runs in a later one
        std::function<void()> run;
    };

    void Record(std::string name, std::string adUnitId = "", std::string detail = "");
    void Schedule(double delay, std::function<void()> run);
    void Deliver(AdEvent event);
    void RunDue();
    void Prepare(AdFormat format, const std::vector<std::string>& adUnitIds);
    Unit* Find(AdFormat format, const std::string& adUnitId);
    const Unit* Find(AdFormat format, const std::string& adUnitId) const;
    std::string RequestProblem(AdFormat format, const std::string& adUnitId) const;
    void StartLoad(AdFormat format, const std::string& adUnitId);
    void FinishLoad(AdFormat format, const std::string& adUnitId, uint64_t generation);
    bool Fill();
    void StartConsentLoad();
    void Open(AdOverlayKind kind, const std::string& adUnitId, double duration);
    void AdvanceOverlay();
    void Close();
    bool OnPointer(const InputEvent& event);
    void ReleasePointer();

    AdSimulatorSettings m_settings;
    Random::Stream m_fill;
    std::map<std::string, Unit> m_units[3];  // by AdFormat
    std::vector<Pending> m_pending;
    std::deque<AdSdkCall> m_calls;
    AdSdkConfiguration m_configuration;

    uint64_t m_tick = 0;
    uint64_t m_seq = 0;
    double m_clock = 0;  // seconds the simulator has run, pauses left out
    double m_lastNow = 0;
    bool m_hasNow = false;
    bool m_paused = false;      // the app told the service it is paused
    bool m_background = false;  // the app is in the background, ad and all
    Signal<bool> m_coversApp;

    bool m_initStarted = false;
    bool m_initialized = false;
    bool m_locationSupport = false;

    Consent m_consent = Consent::Unknown;
    bool m_consentLoading = false;
    bool m_consentLoaded = false;

    AdOverlay m_overlay;  // remaining and closeButton are filled in by overlay()
    double m_overlayStart = 0;
    bool m_holdsPointer = false;
    bool m_pressOnClose = false;
    bool m_closeTapped = false;  // a tap on the close button, handled at the next tick
};

}  // namespace engine::platform
