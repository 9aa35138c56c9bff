#pragma once
// An ad unit pool: every ad unit of one format sits in exactly one of three queues (waiting to be
// loaded, loading, ready to show). A load step asks the ad service for the head of the waiting queue;
// the service's reports of loads, load failures and shows move units between the queues. The
// mediation manager makes one pool for interstitials and one for rewarded videos once the service has
// initialised. Identifiers are compared as exact strings; removing takes out the first equal entry,
// appending adds at the end.

#include <string>
#include <vector>

namespace peckish::Assets::Script::Common::Ads {

class VQ_AdsPool {
public:
    virtual ~VQ_AdsPool() = default;

    // Fills the waiting queue; the base leaves the pool as it is.
    virtual VQ_AdsPool* Init(const std::vector<std::string>& adsUnits, float delayTime);
    // Asks the service to load the head of the waiting queue; the base asks nothing.
    virtual void FetchAds() {}
    // Shows the oldest ready unit; the base only logs when nothing is ready.
    virtual void ShowAds();
    // A unit is ready; for rewarded videos the query may move units the service no longer holds.
    virtual bool IsAdsReady();

    // One load step (the manager's loading routine, every IntervalTime seconds): requests the head of
    // the waiting queue and moves it to the loading queue.
    void AdsLoad();
    // The service reports a rewarded video (LoadAds) or an interstitial (LoadIntAds) loaded for the unit.
    void LoadAds(const std::string& adsUnit);
    void LoadIntAds(const std::string& adsUnit);
    void LoadFail(const std::string& adsUnit);
    // A rewarded video of the unit closed (isFail false) or failed to play (isFail true).
    void AdsShown(const std::string& adsUnit, bool isFail);
    // An interstitial of the unit was shown.
    void AdsInterShown(const std::string& adsUnit, bool isFail);

    float IntervalTime = 15;                 // seconds between two load steps
    std::vector<std::string> Pool_WaitLoad;  // in order of arrival
    std::vector<std::string> Pool_Loading;   // a load request is in flight
    std::vector<std::string> Pool_Ready;     // oldest first

protected:
    static bool Contains(const std::vector<std::string>& queue, const std::string& adsUnit);
    static void Remove(std::vector<std::string>& queue, const std::string& adsUnit);
    // The head of the ready queue goes back to the end of the waiting queue.
    void RequeueReadyHead();

private:
    // `confirm` asks the service whether it holds an ad for a unit reported loaded while waiting.
    void Loaded(const std::string& adsUnit, bool (*confirm)(const std::string&));
    void Shown(const std::string& adsUnit, bool isFail);
};

}  // namespace peckish::Assets::Script::Common::Ads
