// The screen framework as the game drives it: screens opened, fronted, closed and destroyed by name,
// each step's calls into the screen's controller in their exact order, the bus subscription while a
// screen shows, the factory's and the templates' errors, and the trace of screens shown and closed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/core/MessageCenter.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIManager_GetUIClass.h"
#include "tests/game/UITestSupport.h"

namespace peckish {
namespace {

using engine::LogType;

// One journal for all recording controllers, so calls into different screens keep their relative
// order. It lives outside the controllers because they still write to it from their destructors.
std::vector<std::string> g_calls;

// A controller that writes each call it gets, prefixed with its screen's name.
class RecordingUI : public UIBase {
public:
    // The third argument is what the screen will ask the bus for: a list of message ids, or
    // nullopt for a screen that subscribes to nothing.
    RecordingUI(std::string name, EUICanvas canvas, std::optional<std::vector<uint32_t>> wanted)
        : m_name(std::move(name)), m_canvas(canvas), m_wanted(std::move(wanted)) {}
    // Makes the moment of release visible. Tests use this entry to tell a screen that has been
    // taken apart from a controller whose memory is really gone.
    ~RecordingUI() override { Note("freed"); }

    EUICanvas GetUICanvas() override { return m_canvas; }
    void DoShowAnimation() override { Note("DoShowAnimation"); }
    // Notes the call first and then passes the callback on to the base, so the caller's callback
    // comes after this entry in the journal.
    void DoCloseAnimation(UICallback callback) override {
        Note("DoCloseAnimation");
        UIBase::DoCloseAnimation(std::move(callback));
    }
    void OnInitialize(engine::Transform* uiRoot) override {
        Note("OnInitialize " + uiRoot->gameObject()->name());
    }
    // The hook runs after the note. Whatever it makes the manager do is therefore listed behind
    // "OnShow", nested inside the show that is still in progress.
    void OnShow(const UIArgs& paras) override {
        Note("OnShow " + std::to_string(paras.size()));
        if (onShow) onShow();
    }
    void OnClose() override { Note("OnClose"); }
    void OnDestory() override { Note("OnDestory"); }
    void OnChangeLanguage(EAppLanguage language) override {
        Note("OnChangeLanguage " + std::to_string(static_cast<int>(language)));
    }
    void OnRegister() override { Note("OnRegister"); }
    void OnRemove() override { Note("OnRemove"); }
    std::optional<std::vector<uint32_t>> NotificationRegister() override { return m_wanted; }
    void NotificationHandle(uint32_t msgID, const Payload& content) override {
        Note("Handle " + std::to_string(msgID) + " " + std::to_string(content.size()));
        if (onMessage) onMessage();
    }
    void BindingBtnEvent() override { Note("BindingBtnEvent"); }

    // Hooks a test may set to call back into the manager in the middle of a show or a message.
    // Left empty they are skipped.
    std::function<void()> onShow;
    std::function<void()> onMessage;

private:
    void Note(const std::string& call) { g_calls.push_back(m_name + "." + call); }
    std::string m_name;
    EUICanvas m_canvas;
    std::optional<std::vector<uint32_t>> m_wanted;
};

// The number also appears as text in the expected journals, for example "Handle 4625 1", so the
// two have to change together.
constexpr uint32_t kWanted = 4625;  // GAME_SCORE

// A screen class registered the way the game's screens register theirs.
class MacroScreen : public UIBase {
public:
    // The factory test looks the screen up by this string, so it serves as the registration key.
    static constexpr const char* NAME = "UITestMacroScreen";
};
PECKISH_UI_CLASS(MacroScreen);

// Registers a recording controller for a fixture template's name (or for a name without one).
void RegisterRecorder(const std::string& name, EUICanvas canvas,
                      std::optional<std::vector<uint32_t>> wanted = std::vector<uint32_t>{kWanted}) {
    // Captures by copy, because the factory runs this long after the function has returned. Each
    // call builds a new controller, and registering a name again replaces the earlier entry, which
    // some tests use to change the canvas or the subscription.
    UIManager_GetUIClass::Register(name, [=] { return std::make_unique<RecordingUI>(name, canvas, wanted); });
}

class UIManagerTest : public test::ScreenTest {
protected:
    // The journal is emptied before anything is registered, so entries left by an earlier test do
    // not leak in. The controllers' canvases are fixed here, and a test that needs others
    // registers the name again.
    void SetUp() override {
        ScreenTest::SetUp();
        g_calls.clear();
        RegisterRecorder("UITestFixture", EUICanvas::Bottom);
        RegisterRecorder("UITestOverlay", EUICanvas::Top);
        RegisterRecorder("UITestNoTemplate", EUICanvas::Middle);
        ui.Initialize();
    }
    // The registrations belong to the class and not to this fixture, so they have to be taken out
    // by hand or they would remain for later tests.
    void TearDown() override {
        for (const char* name : {"UITestFixture", "UITestOverlay", "UITestNoTemplate"})
            UIManager_GetUIClass::Unregister(name);
        ScreenTest::TearDown();
    }
    // Gives null when the screen has no controller or when its controller is not a recording one.
    RecordingUI* Controller(const std::string& name) {
        return dynamic_cast<RecordingUI*>(ui.GetGameUI(name));
    }
    // The bus may have no list at all for an id; that counts as zero subscribers.
    size_t Subscribers() const {
        const auto* list = MessageCenter::Instance().ObserversOf(kWanted);
        return list ? list->size() : 0;
    }
    // The calls made since the last look.
    std::vector<std::string> Calls() {
        // Swapping hands out the entries and empties the journal in one step, so two looks in a
        // row never report the same call twice. Tests also call this just to drop the entries of
        // their preparation.
        std::vector<std::string> out;
        out.swap(g_calls);
        return out;
    }

    UIManager& ui = UIManager::Instance();
};

using Journal = std::vector<std::string>;

TEST_F(UIManagerTest, TheFirstShowClonesTheViewIntoItsCanvasAndRunsTheScreenInOrder) {
    ui.ShowGameUI("UITestFixture");
    // The screen joins the bus last, after OnShow, so no message can reach its handler before it
    // has been set up and shown.
    EXPECT_EQ(Calls(), (Journal{"UITestFixture.OnInitialize UITestFixture", "UITestFixture.BindingBtnEvent",
                                "UITestFixture.DoShowAnimation", "UITestFixture.OnShow 0",
                                "UITestFixture.OnRegister"}));
    engine::GameObject* view = ui.GetView("UITestFixture");
    ASSERT_TRUE(view);
    // Named after the screen, a child of the bottom canvas on its layer, stretched over it at scale one,
    // with a canvas and a ray-cast receiver of its own, and showing.
    EXPECT_EQ(view->name(), "UITestFixture");
    EXPECT_EQ(view->transform()->parent(), bottom->transform());
    EXPECT_EQ(view->layer(), engine::Layers::UI);
    EXPECT_EQ(view->transform()->localScale(), glm::vec3(1.0f));
    auto* rect = view->GetComponent<engine::RectTransform>();
    // Anchors from 0 to 1 with zero offsets tie all four edges to the parent, which the frame
    // below confirms as 540 by 960.
    EXPECT_EQ(rect->anchorMin(), glm::vec2(0.0f));
    EXPECT_EQ(rect->anchorMax(), glm::vec2(1.0f));
    EXPECT_EQ(rect->offsetMin(), glm::vec2(0.0f));
    EXPECT_EQ(rect->offsetMax(), glm::vec2(0.0f));
    EXPECT_TRUE(view->GetComponent<engine::Canvas>());
    EXPECT_TRUE(view->GetComponent<engine::GraphicRaycaster>());
    EXPECT_TRUE(view->activeSelf());
    Frame();
    test::ExpectRect(ScreenRect(view), {0, 0, 540, 960});

    EXPECT_TRUE(ui.IsTheUIShowing("UITestFixture"));
    EXPECT_TRUE(ui.IsTheUICurrent("UITestFixture"));
    EXPECT_TRUE(ui.IsUIOpened("UITestFixture"));
    EXPECT_TRUE(ui.IsUILoad("UITestFixture"));
    EXPECT_EQ(ui.ShowingViewCount(), 1);
    EXPECT_EQ(Subscribers(), 1u);
    EXPECT_EQ(TraceLines("screen shown").size(), 1u);
    EXPECT_NE(TraceLines("screen shown")[0].find(R"("name":"UITestFixture")"), std::string::npos);
    // While it shows, its messages reach it.
    MessageCenter::Instance().SendNotification(kWanted, {Boxed::Int(7)});
    // "1" is the number of values in the payload, not the 7 it carries.
    EXPECT_EQ(Calls(), (Journal{"UITestFixture.Handle 4625 1"}));
}

TEST_F(UIManagerTest, ShowingAShowingScreenOnlyBringsItToTheFront) {
    // Moves the overlay to the bottom canvas, so that both views are siblings. The front one is
    // the last child, and that order can only be compared under one parent.
    RegisterRecorder("UITestOverlay", EUICanvas::Bottom);
    ui.ShowGameUI("UITestFixture");
    ui.ShowGameUI("UITestOverlay");
    engine::GameObject* fixture = ui.GetView("UITestFixture");
    engine::GameObject* overlay = ui.GetView("UITestOverlay");
    ASSERT_TRUE(fixture && overlay);
    EXPECT_EQ(bottom->transform()->children().back(), overlay->transform());
    // A view with a canvas of its own gets no second one and no ray-cast receiver.
    EXPECT_EQ(overlay->GetComponents<engine::Canvas>().size(), 1u);
    EXPECT_FALSE(overlay->GetComponent<engine::GraphicRaycaster>());
    EXPECT_TRUE(ui.IsTheUICurrent("UITestOverlay"));
    Calls();
    // The argument is dropped along with the rest: a screen that is already showing gets no second
    // OnShow, so it cannot be used to pass new arguments to it.
    ui.ShowGameUI("UITestFixture", {std::any(1)});
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(bottom->transform()->children().back(), fixture->transform());
    EXPECT_TRUE(ui.IsTheUICurrent("UITestFixture"));
    EXPECT_EQ(ui.ShowingViewCount(), 2);
    EXPECT_EQ(Subscribers(), 2u);  // one each, not a second one for the fixture
    EXPECT_EQ(TraceLines("screen shown").size(), 2u);
}

TEST_F(UIManagerTest, CloseHidesBeforeReturningAndShowingAgainReusesViewAndController) {
    ui.ShowGameUI("UITestFixture");
    engine::GameObject* view = ui.GetView("UITestFixture");
    RecordingUI* controller = Controller("UITestFixture");
    Calls();
    int closed = 0;
    // The callback writes to the same journal as the controller, which fixes its place behind the
    // closing animation.
    ui.CloseGameUI("UITestFixture", [&] {
        ++closed;
        g_calls.push_back("callback");
    });
    // Checked without running a frame: with this controller the whole close, callback included, is
    // over before the call returns.
    EXPECT_EQ(closed, 1);
    // The screen leaves the bus before OnClose runs, the mirror image of showing, where it joins
    // after OnShow.
    EXPECT_EQ(Calls(), (Journal{"UITestFixture.OnRemove", "UITestFixture.OnClose",
                                "UITestFixture.DoCloseAnimation", "callback"}));
    EXPECT_FALSE(view->activeSelf());
    EXPECT_FALSE(ui.IsTheUIShowing("UITestFixture"));
    EXPECT_TRUE(ui.IsTheUICurrent("UITestFixture"));  // only a show changes the current screen
    EXPECT_EQ(ui.ShowingViewCount(), 0);
    EXPECT_EQ(Subscribers(), 0u);
    MessageCenter::Instance().SendNotification(kWanted, {});
    EXPECT_TRUE(Calls().empty());
    ASSERT_EQ(TraceLines("screen closed").size(), 1u);
    EXPECT_NE(TraceLines("screen closed")[0].find(R"("name":"UITestFixture")"), std::string::npos);

    ui.ShowGameUI("UITestFixture");
    // OnInitialize and BindingBtnEvent are absent, since they belong to the loading of a view.
    // Binding again on each show would run against buttons that are already bound.
    EXPECT_EQ(Calls(), (Journal{"UITestFixture.DoShowAnimation", "UITestFixture.OnShow 0",
                                "UITestFixture.OnRegister"}));
    EXPECT_EQ(ui.GetView("UITestFixture"), view);
    EXPECT_EQ(Controller("UITestFixture"), controller);
    EXPECT_TRUE(view->activeSelf());
    EXPECT_EQ(Subscribers(), 1u);
    EXPECT_EQ(TraceLines("screen shown").size(), 2u);
}

TEST_F(UIManagerTest, ClosingAHiddenOrUnknownScreenDoesNothingAndSkipsTheCallback) {
    ui.ShowGameUI("UITestFixture");
    ui.CloseGameUI("UITestFixture");
    Calls();
    int called = 0;
    // A callback handed to such a close is dropped without being run, so callers must not rely on
    // it to continue their work.
    ui.CloseGameUI("UITestFixture", [&] { ++called; });
    ui.CloseGameUI("Nothing", [&] { ++called; });
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(TraceLines("screen closed").size(), 1u);
}

TEST_F(UIManagerTest, DestroyTakesAShowingScreenApartAndLeavesAHiddenOneAsItIs) {
    ui.ShowGameUI("UITestFixture");
    ui.ShowGameUI("UITestOverlay");
    ui.CloseGameUI("UITestOverlay");
    // A Ref turns false once its object has been destroyed, which lets the test look at the view
    // afterwards without touching a dangling pointer.
    engine::Ref<engine::GameObject> hiddenView(ui.GetView("UITestOverlay"));
    Calls();
    // Hidden: nothing happens.
    ui.DestoryGameUI("UITestOverlay");
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(ui.IsUILoad("UITestOverlay"));
    EXPECT_TRUE(ui.IsUIOpened("UITestOverlay"));

    // Showing: closed, then destroyed; the view goes with the frame, the controller after it.
    engine::Ref<engine::GameObject> view(ui.GetView("UITestFixture"));
    ui.DestoryGameUI("UITestFixture");
    EXPECT_EQ(Calls(), (Journal{"UITestFixture.OnRemove", "UITestFixture.OnClose",
                                "UITestFixture.DoCloseAnimation", "UITestFixture.OnDestory"}));
    // The manager forgets the screen at once, although view and controller still exist until the
    // frame ends. A show in between would therefore load a new pair.
    EXPECT_FALSE(ui.IsUILoad("UITestFixture"));
    EXPECT_FALSE(ui.IsUIOpened("UITestFixture"));
    EXPECT_FALSE(ui.IsTheUIShowing("UITestFixture"));
    Frame();
    EXPECT_FALSE(view);
    EXPECT_TRUE(hiddenView);
    // The release appears only after the frame, separate from OnDestory, which came during the
    // call.
    EXPECT_EQ(Calls(), (Journal{"UITestFixture.freed"}));

    // Destroyed, it starts afresh.
    ui.ShowGameUI("UITestFixture");
    EXPECT_EQ(Calls().front(), "UITestFixture.OnInitialize UITestFixture");
    EXPECT_NE(ui.GetView("UITestFixture"), nullptr);

    // A name without a loaded view is only warned about.
    ui.DestoryGameUI("Nothing");
    EXPECT_TRUE(Logged(LogType::Warning, "Vorn: The _mViewDic doesn't contain GameObject [ Nothing ]."));
}

TEST_F(UIManagerTest, TheFactoryAndTheTemplatesReportWhatIsMissing) {
    // Names match exactly.
    UIManager_GetUIClass factory;
    // The controller is a temporary and dies at the end of the statement, leaving a "freed" entry
    // that the Calls() below removes.
    EXPECT_TRUE(factory.GetUIClass("UITestFixture"));
    EXPECT_FALSE(factory.GetUIClass("uitestfixture"));
    EXPECT_TRUE(dynamic_cast<MacroScreen*>(factory.GetUIClass("UITestMacroScreen").get()));
    Calls();  // the controllers made here are gone again

    // Without a controller class nothing is stored and the current screen stays unset, so a wrong
    // name leaves no trace beyond its log line.
    ui.ShowGameUI("Unknown");
    EXPECT_TRUE(Logged(LogType::Error, "Vorn: The name of the UIClass [ Unknown ] is not exist"));
    EXPECT_FALSE(ui.IsUIOpened("Unknown"));
    EXPECT_FALSE(ui.IsUILoad("Unknown"));
    EXPECT_EQ(ui.ShowingViewCount(), 0);
    EXPECT_FALSE(ui.CurrentView_Name());

    // A known screen without a template stays opened, and the next show clears the conflict first.
    ui.ShowGameUI("UITestNoTemplate");
    EXPECT_TRUE(Logged(LogType::Error, "Vorn: The Game view/ui [ UITestNoTemplate ] is not exist"));
    // The controller is created before the template is looked for, so a failed load leaves a
    // screen that is opened but not loaded.
    EXPECT_TRUE(ui.IsUIOpened("UITestNoTemplate"));
    EXPECT_FALSE(ui.IsUILoad("UITestNoTemplate"));
    EXPECT_TRUE(Calls().empty());
    // Cleared so that the second "is not exist" error has to come from the second show.
    logs.clear();
    ui.ShowGameUI("UITestNoTemplate");
    EXPECT_TRUE(Logged(LogType::Warning, "Vorn: The conflict in viewDic&uiDic.Skip..."));
    EXPECT_TRUE(Logged(LogType::Error, "Vorn: The Game view/ui [ UITestNoTemplate ] is not exist"));
    // Only the leftover controller's OnDestory: it was never initialised or shown, so there is no
    // OnRemove or OnClose. A new controller then takes its place and fails on the same template.
    EXPECT_EQ(Calls(), (Journal{"UITestNoTemplate.OnDestory"}));
    EXPECT_TRUE(ui.IsUIOpened("UITestNoTemplate"));
    EXPECT_EQ(ui.ShowingViewCount(), 0);
}

TEST_F(UIManagerTest, TheShowingCountFollowsShowsAndClosesAcrossCanvases) {
    ui.ShowGameUI("UITestFixture");
    ui.ShowGameUI("UITestOverlay");
    EXPECT_EQ(ui.GetView("UITestOverlay")->transform()->parent(), top->transform());
    // Lists the names in the order in which they were shown, here across two different canvases.
    EXPECT_EQ(ui.ShowingViews(), (std::vector<std::string>{"UITestFixture", "UITestOverlay"}));
    // The store button's switch: show the next screen, close the one that was up.
    ui.CloseGameUI("UITestFixture");
    EXPECT_EQ(ui.ShowingViewCount(), 1);
    EXPECT_TRUE(ui.IsTheUICurrent("UITestOverlay"));

    ui.ShowGameUI("UITestFixture");
    // Closes the overlay on the top canvas and leaves the fixture on the bottom one showing.
    ui.CloseAllGameUIInCanvas(EUICanvas::Top);
    EXPECT_EQ(ui.ShowingViews(), (std::vector<std::string>{"UITestFixture"}));
    ui.ShowGameUI("UITestOverlay");
    ui.CloseAllGameUI();
    EXPECT_EQ(ui.ShowingViewCount(), 0);
    EXPECT_EQ(Subscribers(), 0u);

    ui.ShowGameUI("UITestFixture");
    ui.ShowGameUI("UITestOverlay");
    // Destroying by canvas removes the fixture alone; the overlay stays loaded until everything is
    // destroyed below.
    ui.DestroyAllGameUIInCanvas(EUICanvas::Bottom);
    EXPECT_FALSE(ui.IsUILoad("UITestFixture"));
    EXPECT_TRUE(ui.IsUILoad("UITestOverlay"));
    ui.DestroyAllGameUI();
    EXPECT_FALSE(ui.IsUILoad("UITestOverlay"));
    EXPECT_EQ(ui.ShowingViewCount(), 0);
}

TEST_F(UIManagerTest, AScreenThatSubscribesToNothingIsNeverRegistered) {
    RegisterRecorder("UITestFixture", EUICanvas::Bottom, std::nullopt);
    ui.ShowGameUI("UITestFixture");
    ui.CloseGameUI("UITestFixture");
    // Compared with a subscribing screen, OnRegister and OnRemove are both missing, so neither
    // hook may be counted on for work that every screen needs.
    EXPECT_EQ(Calls(), (Journal{"UITestFixture.OnInitialize UITestFixture", "UITestFixture.BindingBtnEvent",
                                "UITestFixture.DoShowAnimation", "UITestFixture.OnShow 0",
                                "UITestFixture.OnClose", "UITestFixture.DoCloseAnimation"}));
    // Nothing in the game calls it, but the sequence is there.
    ui.GetGameUI("UITestFixture")->ChangeLanguage(EAppLanguage::Chinese);
    EXPECT_EQ(Calls(), (Journal{"UITestFixture.OnChangeLanguage 1"}));
}

TEST_F(UIManagerTest, AScreenMayDestroyItselfFromItsOwnHandler) {
    ui.ShowGameUI("UITestFixture");
    RecordingUI* controller = Controller("UITestFixture");
    // The lambda keeps a raw pointer to the controller that owns it, and uses it after the
    // destroy. This works only because the release is put off to the end of the frame.
    controller->onMessage = [this, controller] {
        ui.DestoryGameUI("UITestFixture");
        // Still alive while its handler runs.
        controller->onShow = nullptr;
        g_calls.push_back("handler done");
    };
    Calls();
    MessageCenter::Instance().SendNotification(kWanted, {});
    // "handler done" follows OnDestory and there is no "freed" yet: the screen was taken apart in
    // the middle of its own handler, and the handler still ran to its end.
    EXPECT_EQ(Calls(),
              (Journal{"UITestFixture.Handle 4625 0", "UITestFixture.OnRemove", "UITestFixture.OnClose",
                       "UITestFixture.DoCloseAnimation", "UITestFixture.OnDestory", "handler done"}));
    Frame();
    EXPECT_EQ(Calls(), (Journal{"UITestFixture.freed"}));
    EXPECT_EQ(Subscribers(), 0u);
}

TEST_F(UIManagerTest, AScreenClosedWhileItShowsStaysOffTheBus) {
    // The first round exists only to create the controller, since the hook can be set only on one
    // that is already there.
    ui.ShowGameUI("UITestFixture");
    ui.CloseGameUI("UITestFixture");
    Controller("UITestFixture")->onShow = [this] { ui.CloseGameUI("UITestFixture"); };
    Calls();
    ui.ShowGameUI("UITestFixture");
    EXPECT_FALSE(ui.IsTheUIShowing("UITestFixture"));
    EXPECT_EQ(Subscribers(), 0u);
    // The close runs inside OnShow. Back in the outer show the screen is no longer showing, so
    // OnRegister is skipped; otherwise a hidden screen would go on receiving messages. OnRemove is
    // called even though this round never registered.
    EXPECT_EQ(Calls(),
              (Journal{"UITestFixture.DoShowAnimation", "UITestFixture.OnShow 0", "UITestFixture.OnRemove",
                       "UITestFixture.OnClose", "UITestFixture.DoCloseAnimation"}));
}

TEST_F(UIManagerTest, AViewTheSceneTookAwayIsLoadedAgainAndItsOldControllerLeavesTheBus) {
    ui.ShowGameUI("UITestFixture");
    RecordingUI* old = Controller("UITestFixture");
    // Takes the view away behind the manager's back, leaving a controller that is still subscribed
    // but has nothing to show.
    world.DestroyImmediate(ui.GetView("UITestFixture"));
    Calls();
    ui.ShowGameUI("UITestFixture");
    EXPECT_TRUE(Logged(LogType::Warning, "Vorn: The conflict in viewDic&uiDic.Skip..."));
    // The old controller gets OnRemove and OnDestory but neither OnClose nor the closing
    // animation, as there is no view left to close. The rest is the full sequence of a first show.
    EXPECT_EQ(Calls(), (Journal{"UITestFixture.OnRemove", "UITestFixture.OnDestory",
                                "UITestFixture.OnInitialize UITestFixture", "UITestFixture.BindingBtnEvent",
                                "UITestFixture.DoShowAnimation", "UITestFixture.OnShow 0",
                                "UITestFixture.OnRegister"}));
    // The journal above has no "freed" entry, so the old controller still occupies its memory and
    // the new one cannot have been given the same address.
    EXPECT_NE(Controller("UITestFixture"), old);
    ASSERT_EQ(Subscribers(), 1u);
    // The count alone would not show which controller is subscribed; this makes sure it is the new
    // one.
    EXPECT_EQ(MessageCenter::Instance().ObserversOf(kWanted)->front(), Controller("UITestFixture"));
    EXPECT_TRUE(ui.GetView("UITestFixture"));
}

TEST_F(UIManagerTest, LayerSwitchingCoversTheWholeViewAndItsReceivers) {
    ui.ShowGameUI("UITestFixture");
    engine::GameObject* view = ui.GetView("UITestFixture");
    ui.SetGameObjLayer(view->transform(), false);
    // The layer is looked up by name in the project's table, so the test does not depend on its
    // number.
    const int hide = engine::Layers::Project().NameToLayer("HideUI");
    EXPECT_EQ(view->layer(), hide);
    // Checks a child as well as the root, because changing the root's layer alone would leave its
    // children on the old one.
    EXPECT_EQ(view->transform()->Find("Button")->gameObject()->layer(), hide);
    EXPECT_FALSE(view->GetComponent<engine::GraphicRaycaster>()->enabled());
    ui.SetGameObjLayer(view->transform(), true);
    EXPECT_EQ(view->transform()->Find("Title")->gameObject()->layer(), engine::Layers::UI);
    EXPECT_TRUE(view->GetComponent<engine::GraphicRaycaster>()->enabled());
}

TEST_F(UIManagerTest, InitializeBindsTheCanvasesAndSaysWhatTheSceneLacks) {
    EXPECT_EQ(ui.BottomCanvas(), bottom->transform());
    EXPECT_EQ(ui.MiddleCanvas(), middle->transform());
    EXPECT_EQ(ui.TopCanvas(), top->transform());
    EXPECT_TRUE(ui.UICamera());
    // The fixture has already called Initialize on a complete scene, so an empty log means that
    // nothing was reported missing.
    EXPECT_TRUE(logs.empty());
    world.DestroyImmediate(middle);
    ui.Initialize();
    EXPECT_TRUE(Logged(LogType::Error, "Vorn: Initialize: /UIRoot has no MiddleCanvas"));
    // The second Initialize has to clear the binding as well as report the loss; a kept pointer
    // would refer to the destroyed canvas.
    EXPECT_FALSE(ui.MiddleCanvas());
}

}  // namespace
}  // namespace peckish
