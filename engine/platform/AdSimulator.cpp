/*
 * Simulates an ad service on its own clock, which Tick advances from the time it is given.
 * Requests check their ad unit, change its state at once and queue what follows, a finished load
 * or an event, with a due time; a later Tick runs the queue in order, so service events reach
 * subscribers from there and not from inside the request. Loads pass from StartLoad through the
 * queue to FinishLoad, which decides between fill and failure. One full-screen ad at a time
 * occupies the overlay: Open captures the pointer and announces that the app is covered,
 * AdvanceOverlay runs the countdown, and Close undoes both.
 */
#include "engine/platform/AdSimulator.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/io/Screen.h"

namespace engine::platform {

namespace {

// The simulated creative of every banner, in density-independent points.
constexpr BannerSize kBannerCreative{320, 50};
// A countdown that has run within this of its length has ended (the clock sums frame times).
constexpr double kClockSlack = 1e-6;
constexpr uint64_t kFillSequence = 0xad;

// Completes the message of RequestProblem, as in "was not prepared for banners".
const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banners";
        case AdFormat::Interstitial:
            return "interstitials";
        case AdFormat::RewardedVideo:
            return "rewarded videos";
    }
    return "ads";
}

AdEventType LoadedEvent(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return AdEventType::BannerLoaded;
        case AdFormat::Interstitial:
            return AdEventType::InterstitialLoaded;
        case AdFormat::RewardedVideo:
            return AdEventType::RewardedVideoLoaded;
    }
    return AdEventType::BannerLoaded;
}

// Serves both a request turned down by StartLoad and a load that found no fill in FinishLoad;
// subscribers can tell them apart by the error text alone.
AdEventType FailedEvent(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return AdEventType::BannerFailed;
        case AdFormat::Interstitial:
            return AdEventType::InterstitialFailed;
        case AdFormat::RewardedVideo:
            return AdEventType::RewardedVideoFailed;
    }
    return AdEventType::BannerFailed;
}

AdEvent Event(AdEventType type, const std::string& adUnitId, std::string error = "") {
    AdEvent e;
    e.type = type;
    e.adUnitId = adUnitId;
    e.error = std::move(error);
    return e;
}

// The comma goes in once there is text before it, so "a" and "b" give "a,b" and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

void Warn(const std::string& message) {
    Log::Warning("ad simulator: " + message);
}

}  // namespace

// The seed is read from m_settings because the parameter has been moved from by then; this needs
// m_settings to be declared before m_fill in the class.
AdSimulator::AdSimulator(AdSimulatorSettings settings)
    : m_settings(std::move(settings)), m_fill(m_settings.seed, kFillSequence) {}

// The captor set by Open holds a pointer to this object, so it must be gone before the object is.
AdSimulator::~AdSimulator() {
    ReleasePointer();
}

// Upper-case hexadecimal digits are refused too, and nothing is trimmed or converted.
bool AdSimulator::IsValidAdUnitId(std::string_view adUnitId) {
    if (adUnitId.size() != 32) return false;
    return std::all_of(adUnitId.begin(), adUnitId.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// ---- Driving ----

void AdSimulator::Tick(double now) {
    // Counts paused ticks as well. Queued work carries the number of the tick it was queued in,
    // and RunDue compares against this.
    ++m_tick;
    // The first call and a time that runs backwards both give a step of 0: times 10.0, 10.5, 10.2,
    // 10.4 give steps 0, 0.5, 0 and 0.2.
    double step = m_hasNow && now > m_lastNow ? now - m_lastNow : 0;
    // Stored before the pause check, so the time spent paused is not added in one leap on
    // resuming.
    m_lastNow = now;
    m_hasNow = true;
    // A paused app stops the clock, unless the pause is this service's own ad, which plays on.
    if (m_background || (m_paused && !m_overlay.showing())) return;
    // Due times and the start of the overlay are measured on this clock, so both stand still
    // whenever it does.
    m_clock += step;
    // Handled before the countdown advances. A tap taken in the very tick a video would end closes
    // it without a reward, unless every video must be watched; then it becomes a pending close
    // that AdvanceOverlay can carry out in this same tick.
    if (m_closeTapped) {
        m_closeTapped = false;
        RequestClose();
    }
    AdvanceOverlay();
    // What happened waits while the app is paused; a close above may have resumed it already.
    if (!m_paused) RunDue();
}

// A negative delay counts as 0. The sequence number keeps calls with the same due time in the
// order they were made, and the tick number keeps work from running in the tick that queued it.
void AdSimulator::Schedule(double delay, std::function<void()> run) {
    m_pending.push_back({m_clock + std::max(0.0, delay), m_seq++, m_tick, std::move(run)});
}

// Even with no delay the event waits for a later tick: queued between ticks 5 and 6 it can go out
// in tick 6, queued during tick 6 it goes out in tick 7 at the earliest.
void AdSimulator::Deliver(AdEvent event) {
    Schedule(0, [this, event = std::move(event)] { m_events.Raise(event); });
}

void AdSimulator::RunDue() {
    std::vector<Pending> due;
    std::vector<Pending> waiting;
    for (Pending& p : m_pending) {
        // The slack lets work due at 0.5 run when the summed clock reads 0.4999995, instead of a
        // frame late.
        if (p.tick < m_tick && p.due <= m_clock + kClockSlack) {
            due.push_back(std::move(p));
        } else {
            waiting.push_back(std::move(p));
        }
    }
    // The queue is put back before anything runs, because the runs may call Schedule and append to
    // m_pending.
    m_pending = std::move(waiting);
    // std::sort does not keep equal elements in order, so the sequence number has to settle ties.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // What these runs cause is queued with this tick and waits for the next.
    for (Pending& p : due)
        p.run();
}

// Callers record before they check anything, so refused calls appear in the list too. The oldest
// entry is dropped once the list exceeds kRecentCalls.
void AdSimulator::Record(std::string name, std::string adUnitId, std::string detail) {
    m_calls.push_back({std::move(name), std::move(adUnitId), std::move(detail)});
    if (m_calls.size() > kRecentCalls) m_calls.pop_front();
}

// ---- Start-up ----

void AdSimulator::InitializeSdk(const AdSdkConfiguration& configuration) {
    Record("InitializeSdk", configuration.adUnitId);
    if (m_initStarted) {
        Warn("InitializeSdk was called again; the service initialises once");
        return;
    }
    if (!IsValidAdUnitId(configuration.adUnitId)) {
        Log::Error("ad simulator: cannot initialise with the ad unit id \"" + configuration.adUnitId +
                   "\": expected 32 lowercase hexadecimal characters");
        return;
    }
    // Set only after the id has passed, so a call with a malformed id can be followed by a correct
    // one. It is separate from m_initialized, which stays false until the delay is over.
    m_initStarted = true;
    m_configuration = configuration;
    Schedule(m_settings.initDelaySeconds, [this, unit = configuration.adUnitId] {
        // Must be set before the event is raised: a subscriber may request ads from its handler,
        // and RequestProblem refuses them until this is true. ShouldShowConsentDialog below
        // depends on it as well.
        m_initialized = true;
        m_events.Raise(Event(AdEventType::SdkInitialized, unit));
        // Where personal data needs consent, the service asks for it on its own.
        if (ShouldShowConsentDialog()) StartConsentLoad();
    });
}

void AdSimulator::EnableLocationSupport(bool enabled) {
    Record("EnableLocationSupport", "", enabled ? "true" : "false");
    m_locationSupport = enabled;
}

// Creates the unit's entry on first use and otherwise only sets the flag, so preparing a unit
// again keeps its loaded ad. Ids are not checked here; a malformed one is refused when it is
// requested.
void AdSimulator::Prepare(AdFormat format, const std::vector<std::string>& adUnitIds) {
    for (const std::string& unit : adUnitIds)
        m_units[static_cast<int>(format)][unit].prepared = true;
}

void AdSimulator::PrepareBanners(const std::vector<std::string>& adUnitIds) {
    Record("PrepareBanners", "", Joined(adUnitIds));
    Prepare(AdFormat::Banner, adUnitIds);
}

void AdSimulator::PrepareInterstitials(const std::vector<std::string>& adUnitIds) {
    Record("PrepareInterstitials", "", Joined(adUnitIds));
    Prepare(AdFormat::Interstitial, adUnitIds);
}

void AdSimulator::PrepareRewardedVideos(const std::vector<std::string>& adUnitIds) {
    Record("PrepareRewardedVideos", "", Joined(adUnitIds));
    Prepare(AdFormat::RewardedVideo, adUnitIds);
}

// ---- Loading ----

AdSimulator::Unit* AdSimulator::Find(AdFormat format, const std::string& adUnitId) {
    // Each format has its own table, so the same id can be in different states as a banner and as
    // a video. Looking up with find leaves no entry behind for an unknown id.
    auto& units = m_units[static_cast<int>(format)];
    auto it = units.find(adUnitId);
    return it == units.end() ? nullptr : &it->second;
}

const AdSimulator::Unit* AdSimulator::Find(AdFormat format, const std::string& adUnitId) const {
    const auto& units = m_units[static_cast<int>(format)];
    auto it = units.find(adUnitId);
    return it == units.end() ? nullptr : &it->second;
}

// Returns an empty string when the request may go ahead. The first check that fails supplies the
// message, so a malformed id is reported as such even before initialisation.
std::string AdSimulator::RequestProblem(AdFormat format, const std::string& adUnitId) const {
    if (!IsValidAdUnitId(adUnitId))
        return "invalid ad unit id \"" + adUnitId + "\": expected 32 lowercase hexadecimal characters";
    if (!m_initialized) return "the ad service has not initialised";
    const Unit* unit = Find(format, adUnitId);
    if (!unit || !unit->prepared)
        return "ad unit " + adUnitId + " was not prepared for " + FormatName(format);
    return "";
}

// Common path of the three request calls. A refused request is still answered, with the format's
// failure event in a later tick.
void AdSimulator::StartLoad(AdFormat format, const std::string& adUnitId) {
    std::string problem = RequestProblem(format, adUnitId);
    if (!problem.empty()) {
        Deliver(Event(FailedEvent(format), adUnitId, problem));
        return;
    }
    // Find cannot return null here, since RequestProblem has just found the unit.
    Unit& unit = *Find(format, adUnitId);
    // Banners skip these checks: each accepted banner request starts a new load, even when one is
    // loading or loaded.
    if (format != AdFormat::Banner) {
        // One load at a time; a unit that holds an ad reports it again.
        if (unit.load == Load::Loading) return;
        if (unit.load == Load::Loaded) {
            Deliver(Event(LoadedEvent(format), adUnitId));
            return;
        }
    }
    unit.load = Load::Loading;
    // Makes earlier loads of this unit stale. If a banner is requested twice in quick succession,
    // the first load carries generation 1 and the second 2; when the first comes due it no longer
    // matches and ends without an event.
    uint64_t generation = ++unit.generation;
    Schedule(m_settings.loadLatencySeconds,
             [this, format, adUnitId, generation] { FinishLoad(format, adUnitId, generation); });
}

// The unit is looked up again by id, and the load is dropped if it was superseded or its banner
// destroyed in the meantime.
void AdSimulator::FinishLoad(AdFormat format, const std::string& adUnitId, uint64_t generation) {
    Unit* unit = Find(format, adUnitId);
    if (!unit || unit->generation != generation || unit->load != Load::Loading) return;
    // Drawn only for loads that are still wanted, so a dropped load does not use up a random
    // number and shift the outcomes of later ones.
    if (!Fill()) {
        // Back to idle before the event goes out, so that a handler can request again at once;
        // while the unit counts as loading, StartLoad ignores requests for interstitials and
        // videos.
        unit->load = Load::Idle;
        m_events.Raise(Event(FailedEvent(format), adUnitId, "no fill"));
        return;
    }
    // Set before the event so that a handler of the loaded event can show the ad straight away.
    unit->load = Load::Loaded;
    AdEvent loaded = Event(LoadedEvent(format), adUnitId);
    if (format == AdFormat::Banner) {
        unit->visible = true;  // a banner shows once it has loaded
        loaded.height = unit->size.height;
    }
    m_events.Raise(loaded);
}

// With 32-bit draws the limit is the rate times 2^32: a rate of 0.5 accepts draws below
// 2147483648. As the comparison is strict, a rate of 0 never fills, and a rate of 1 always does
// because the largest draw is one below the limit.
bool AdSimulator::Fill() {
    return static_cast<double>(m_fill.NextUInt()) < m_settings.fillRate * 4294967296.0;
}

// ---- Banners ----

void AdSimulator::RequestBanner(const std::string& adUnitId, BannerPosition position, BannerSize maxSize) {
    Record("RequestBanner", adUnitId);
    // The unit is touched only if the request will be accepted; StartLoad repeats the check and
    // reports any problem. Position and size must be in place before the load, whose event carries
    // the height.
    if (RequestProblem(AdFormat::Banner, adUnitId).empty()) {
        Unit& unit = *Find(AdFormat::Banner, adUnitId);
        // A banner requested again keeps its shown or hidden state until the new load finishes.
        if (!unit.created) unit.visible = true;
        unit.created = true;
        unit.position = position;
        // The maximum can only shrink the creative: a limit of 300 x 90 gives a banner of 300 x
        // 50.
        unit.size = {std::min(kBannerCreative.width, maxSize.width),
                     std::min(kBannerCreative.height, maxSize.height)};
    }
    StartLoad(AdFormat::Banner, adUnitId);
}

void AdSimulator::ShowBanner(const std::string& adUnitId, bool show) {
    Record("ShowBanner", adUnitId, show ? "true" : "false");
    Unit* unit = Find(AdFormat::Banner, adUnitId);
    if (!unit || !unit->created) {
        Warn("no banner was requested for ad unit " + adUnitId);
        return;
    }
    // Works before the load has finished too, but FinishLoad makes the banner visible, so a hide
    // given during a load lasts only until then.
    unit->visible = show;
}

void AdSimulator::DestroyBanner(const std::string& adUnitId) {
    Record("DestroyBanner", adUnitId);
    Unit* unit = Find(AdFormat::Banner, adUnitId);
    if (!unit) return;
    // The entry and its prepared flag stay, so the unit can be requested again without being
    // prepared again.
    unit->created = false;
    unit->visible = false;
    unit->load = Load::Idle;
    ++unit->generation;  // a load on its way is dropped
}

// Hidden and still loading banners are listed as well; a caller that draws them has to test both
// loaded and visible. The rectangles are worked out on each call and so follow a change of screen
// size.
std::vector<BannerView> AdSimulator::banners() const {
    std::vector<BannerView> views;
    for (const auto& [id, unit] : m_units[static_cast<int>(AdFormat::Banner)]) {
        if (!unit.created) continue;
        BannerView view;
        view.adUnitId = id;
        view.position = unit.position;
        view.size = unit.size;
        view.rect =
            BannerView::Place(unit.position, unit.size, Screen::width(), Screen::height(), Screen::dpi());
        view.loaded = unit.load == Load::Loaded;
        view.visible = unit.visible;
        views.push_back(view);
    }
    return views;
}

// ---- Interstitials and rewarded videos ----

void AdSimulator::RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                                        const std::string& userDataKeywords) {
    // The keywords do not affect the load and only go into the record: "a" with user data "b" is
    // kept as "a|b", and without user data as "a".
    Record("RequestInterstitialAd", adUnitId,
           keywords + (userDataKeywords.empty() ? "" : "|" + userDataKeywords));
    StartLoad(AdFormat::Interstitial, adUnitId);
}

bool AdSimulator::IsInterstitialReady(const std::string& adUnitId) const {
    const Unit* unit = Find(AdFormat::Interstitial, adUnitId);
    return unit && unit->load == Load::Loaded;
}

void AdSimulator::ShowInterstitialAd(const std::string& adUnitId) {
    Record("ShowInterstitialAd", adUnitId);
    // This refusal and the next one only log a warning, whereas ShowRewardedVideo answers the same
    // cases with an event.
    if (m_overlay.showing()) {
        Warn("the interstitial of " + adUnitId + " cannot show while another ad shows");
        return;
    }
    Unit* unit = Find(AdFormat::Interstitial, adUnitId);
    if (!unit || unit->load != Load::Loaded) {
        Warn("no interstitial is ready for ad unit " + adUnitId);
        return;
    }
    // The ad is used up before the simulated failure is looked at, so a failed show needs a new
    // request as well.
    unit->load = Load::Idle;
    if (m_settings.failNextShow) {
        m_settings.failNextShow = false;
        Deliver(Event(AdEventType::InterstitialFailed, adUnitId, "the interstitial failed to show"));
        return;
    }
    Open(AdOverlayKind::Interstitial, adUnitId, m_settings.interstitialSeconds);
    // Queued ahead of the dismissal that Close queues later, so subscribers hear of the two in
    // that order even if both run in one tick.
    Deliver(Event(AdEventType::InterstitialShown, adUnitId));
}

void AdSimulator::RequestRewardedVideo(const std::string& adUnitId) {
    Record("RequestRewardedVideo", adUnitId);
    StartLoad(AdFormat::RewardedVideo, adUnitId);
}

bool AdSimulator::HasRewardedVideo(const std::string& adUnitId) const {
    const Unit* unit = Find(AdFormat::RewardedVideo, adUnitId);
    return unit && unit->load == Load::Loaded;
}

void AdSimulator::ShowRewardedVideo(const std::string& adUnitId) {
    Record("ShowRewardedVideo", adUnitId);
    // An ad already on screen is left alone, and the loaded video is kept for another try.
    if (m_overlay.showing()) {
        Deliver(Event(AdEventType::RewardedVideoFailedToPlay, adUnitId, "another ad is showing"));
        return;
    }
    Unit* unit = Find(AdFormat::RewardedVideo, adUnitId);
    if (!unit || unit->load != Load::Loaded) {
        Deliver(
            Event(AdEventType::RewardedVideoFailedToPlay, adUnitId, "no video is loaded for this ad unit"));
        return;
    }
    unit->load = Load::Idle;
    // The setting works once: it clears itself, so the next show goes through. Interstitials and
    // videos share it, and whichever is shown first takes it.
    if (m_settings.failNextShow) {
        m_settings.failNextShow = false;
        Deliver(Event(AdEventType::RewardedVideoFailedToPlay, adUnitId, "the video failed to play"));
        return;
    }
    Open(AdOverlayKind::RewardedVideo, adUnitId, m_settings.rewardedSeconds);
    Deliver(Event(AdEventType::RewardedVideoShown, adUnitId));
}

// ---- The overlay ----

void AdSimulator::Open(AdOverlayKind kind, const std::string& adUnitId, double duration) {
    // Starting from a fresh overlay clears the reward flags and any pending close of the ad
    // before.
    m_overlay = AdOverlay();
    m_overlay.kind = kind;
    m_overlay.adUnitId = adUnitId;
    m_overlay.duration = duration;
    m_overlayStart = m_clock;
    // A press or tap left over from an earlier ad must not close this one.
    m_pressOnClose = false;
    m_closeTapped = false;
    Input::SetPointerCaptor([this](const InputEvent& e) { return OnPointer(e); });
    m_holdsPointer = true;
    // Comes last, so that subscribers find the overlay in place and the pointer already captured.
    m_coversApp.Raise(true);
}

// The time left and the close button are filled in on the returned copy; the stored overlay does
// not hold them. A 30 second ad opened at clock 12 has 22 seconds left at clock 20.
AdOverlay AdSimulator::overlay() const {
    AdOverlay shown = m_overlay;
    if (!shown.showing()) return shown;
    shown.remaining = shown.countdownEnded ? 0 : std::max(0.0, shown.duration - (m_clock - m_overlayStart));
    shown.closeButton = AdOverlay::CloseButton(Screen::width(), Screen::height());
    return shown;
}

void AdSimulator::AdvanceOverlay() {
    // The ended flag makes the rest run once per ad, so a reward is not sent twice while the
    // overlay stays open.
    if (!m_overlay.showing() || m_overlay.countdownEnded) return;
    if (m_clock - m_overlayStart + kClockSlack < m_overlay.duration) return;
    m_overlay.countdownEnded = true;
    if (m_overlay.kind == AdOverlayKind::RewardedVideo) {
        m_overlay.rewardEarned = true;
        // A withheld reward leaves the video marked as earned but not granted, and sends no event.
        // The setting applies to one video only.
        if (m_settings.withholdNextReward) {
            m_settings.withholdNextReward = false;
        } else {
            m_overlay.rewardGranted = true;
            AdEvent reward = Event(AdEventType::RewardedVideoReceivedReward, m_overlay.adUnitId);
            reward.rewardLabel = m_settings.rewardLabel;
            reward.rewardAmount = m_settings.rewardAmount;
            // Must be queued before the close below: that way the reward reaches subscribers ahead
            // of the closed event, and the unit id is read before Close clears the overlay.
            Deliver(reward);
        }
    }
    // Without a window the ad closes itself when its countdown ends, unless the settings ask for
    // manual closing. With one it stays open until closed, except when a close is already pending.
    if (m_overlay.closePending || (m_settings.headless && !m_settings.manualClose)) Close();
}

// True means the request was accepted, not that the ad is gone: a video that must be watched
// closes only when its countdown ends. Interstitials close at once, whatever is left of their
// countdown.
bool AdSimulator::RequestClose() {
    if (!m_overlay.showing()) return false;
    if (m_overlay.kind == AdOverlayKind::RewardedVideo && m_settings.watchEveryVideo &&
        !m_overlay.countdownEnded) {
        m_overlay.closePending = true;
        return true;
    }
    Close();
    return true;
}

// Expects an ad to be showing, since it takes any kind other than an interstitial for a video. The
// event is built first because it needs the kind and unit id that the reset wipes.
void AdSimulator::Close() {
    AdEventType closed = m_overlay.kind == AdOverlayKind::Interstitial ? AdEventType::InterstitialDismissed
                                                                       : AdEventType::RewardedVideoClosed;
    Deliver(Event(closed, m_overlay.adUnitId));
    m_overlay = AdOverlay();
    // The pointer is given back before the app is told it is uncovered, so a subscriber that
    // resumes the game does not find input still captured.
    ReleasePointer();
    m_coversApp.Raise(false);
}

bool AdSimulator::OnPointer(const InputEvent& event) {
    if (!m_overlay.showing()) return false;
    // Runs inside the input's frame start: the close itself waits for Tick.
    PixelRect button = AdOverlay::CloseButton(Screen::width(), Screen::height());
    if (event.type == InputEvent::Type::Press) {
        // Only the two end points count: a pointer that leaves the button and returns before the
        // release still closes the ad.
        m_pressOnClose = button.Contains(event.position);
    } else if (event.type == InputEvent::Type::Release) {
        if (m_pressOnClose && button.Contains(event.position)) m_closeTapped = true;
        m_pressOnClose = false;
    }
    // Swallows every kind of pointer event while an ad shows, so none reaches the game beneath.
    return true;
}

void AdSimulator::ReleasePointer() {
    // Without this check, destroying a simulator that shows no ad would clear a captor set by
    // someone else.
    if (!m_holdsPointer) return;
    Input::SetPointerCaptor(nullptr);
    m_holdsPointer = false;
}

bool AdSimulator::RunScriptCommand(std::string_view command, std::string* error) {
    // Returns false so that it can stand on the right of || below, where it fills in the message
    // only when the command did not succeed. The caller may pass null for the error.
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    while (!command.empty() && command.front() == ' ')
        command.remove_prefix(1);
    while (!command.empty() && command.back() == ' ')
        command.remove_suffix(1);
    // Succeeds as well when the close is merely put off to the end of the video.
    if (command == "close") return RequestClose() || fail("ad close: no ad is showing");
    if (command == "click") return Click() || fail("ad click: no ad is showing");
    return fail("unknown ad command \"" + std::string(command) + "\"; the commands are close and click");
}

// ---- One-off events ----

bool AdSimulator::Click() {
    // A full-screen ad covers the banners, so it takes the click first. With none showing, the
    // first banner in the table that is loaded and visible gets it, and only that one.
    if (m_overlay.kind == AdOverlayKind::Interstitial) {
        Deliver(Event(AdEventType::InterstitialClicked, m_overlay.adUnitId));
        return true;
    }
    if (m_overlay.kind == AdOverlayKind::RewardedVideo) {
        Deliver(Event(AdEventType::RewardedVideoClicked, m_overlay.adUnitId));
        Deliver(Event(AdEventType::RewardedVideoLeavingApplication, m_overlay.adUnitId));
        return true;
    }
    for (const auto& [id, unit] : m_units[static_cast<int>(AdFormat::Banner)]) {
        if (unit.created && unit.visible && unit.load == Load::Loaded) {
            Deliver(Event(AdEventType::BannerClicked, id));
            return true;
        }
    }
    return false;
}

bool AdSimulator::ExpandBanner(const std::string& adUnitId, bool expanded) {
    const Unit* unit = Find(AdFormat::Banner, adUnitId);
    if (!unit || !unit->created || !unit->visible || unit->load != Load::Loaded) return false;
    // Only the event is sent; the banner's size and state stay as they are.
    Deliver(Event(expanded ? AdEventType::BannerExpanded : AdEventType::BannerCollapsed, adUnitId));
    return true;
}

bool AdSimulator::Expire(AdFormat format, const std::string& adUnitId) {
    if (format == AdFormat::Banner) return false;
    Unit* unit = Find(format, adUnitId);
    if (!unit || unit->load != Load::Loaded) return false;
    // The ad stops being ready at once, while the event follows in a later tick; a show attempted
    // in between is refused.
    unit->load = Load::Idle;
    Deliver(Event(format == AdFormat::Interstitial ? AdEventType::InterstitialExpired
                                                   : AdEventType::RewardedVideoExpired,
                  adUnitId));
    return true;
}

// ---- Consent ----

bool AdSimulator::ShouldShowConsentDialog() const {
    // Becomes false for good once consent is granted or revoked, as nothing here sets it back to
    // unknown.
    return m_initialized && m_settings.consentRequired && m_consent == Consent::Unknown;
}

void AdSimulator::LoadConsentDialog() {
    Record("LoadConsentDialog");
    if (!ShouldShowConsentDialog()) {
        Deliver(Event(AdEventType::ConsentDialogFailed, "", "the consent dialog is not needed"));
        return;
    }
    // A dialog already loaded is reported again instead of being loaded twice.
    if (m_consentLoaded) {
        Deliver(Event(AdEventType::ConsentDialogLoaded, ""));
        return;
    }
    StartConsentLoad();
}

void AdSimulator::StartConsentLoad() {
    // The load started by initialisation and one asked for by the game share a single run, and
    // therefore a single event.
    if (m_consentLoading) return;
    m_consentLoading = true;
    Schedule(m_settings.loadLatencySeconds, [this] {
        m_consentLoading = false;
        if (m_settings.failNextConsentLoad) {
            m_settings.failNextConsentLoad = false;
            m_events.Raise(Event(AdEventType::ConsentDialogFailed, "", "the consent dialog failed to load"));
            return;
        }
        m_consentLoaded = true;
        m_events.Raise(Event(AdEventType::ConsentDialogLoaded, ""));
    });
}

void AdSimulator::ShowConsentDialog() {
    Record("ShowConsentDialog");
    if (!m_consentLoaded) {
        Warn("the consent dialog has not loaded");
        return;
    }
    // Showing uses up the loaded dialog, so a second show needs another load.
    m_consentLoaded = false;
    // The simulated dialog answers as the settings say once it has shown.
    Schedule(0, [this] {
        // Handlers run before the simulated answer is applied, so an answer of grant or revoke in
        // the settings replaces whatever a handler sets.
        m_events.Raise(Event(AdEventType::ConsentDialogShown, ""));
        if (m_settings.consentAnswer == ConsentAnswer::Grant) m_consent = Consent::Granted;
        if (m_settings.consentAnswer == ConsentAnswer::Revoke) m_consent = Consent::Revoked;
    });
}

void AdSimulator::GrantConsent() {
    Record("GrantConsent");
    m_consent = Consent::Granted;
}

void AdSimulator::RevokeConsent() {
    Record("RevokeConsent");
    m_consent = Consent::Revoked;
}

bool AdSimulator::CanCollectPersonalInfo() const {
    // While nobody has answered, collection is allowed only where consent is not required. An
    // explicit answer counts in either case: a refusal holds even where none was needed.
    if (m_consent == Consent::Unknown) return !m_settings.consentRequired;
    return m_consent == Consent::Granted;
}

void AdSimulator::OnApplicationPause(bool paused) {
    Record("OnApplicationPause", "", paused ? "true" : "false");
    // Takes effect in Tick. While an ad shows, its clock and countdown go on, but queued events
    // wait until the app resumes.
    m_paused = paused;
}

}  // namespace engine::platform
