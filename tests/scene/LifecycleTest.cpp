// The order of the lifecycle hooks, deferred destruction and handles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace {

// Writes down each hook call as a string in one global list and compares it with the exact order
// expected. Probe logs its label with the hook's name, and behaviours and systems declared inside
// the tests add entries of their own to the same list, so their order against each other shows.
// Tests clear the list after their set-up, which leaves only the frames in question, and a world
// tick then produces the entries. Where order is not the point, tests check handles, search
// results, clock values or the world's counters instead.
std::vector<std::string> g_events;

class Probe : public engine::Behaviour {
public:
    std::string label = "probe";
    engine::GameObject* spawnOnUpdate = nullptr;
    // Lets a test destroy the object from inside the update pass, while the world is walking its
    // behaviours.
    bool destroySelfOnUpdate = false;

    template <class V>
    void Fields(V& v) {
        // Only the label is offered to the visitor; the other members are set by test code
        // directly.
        v("label", label);
    }

    void Awake() override { g_events.push_back(label + ".Awake"); }
    void OnEnable() override { g_events.push_back(label + ".OnEnable"); }
    void Start() override { g_events.push_back(label + ".Start"); }
    void Update() override {
        // Logged before the destroy, so the entry shows that the update itself ran.
        g_events.push_back(label + ".Update");
        if (destroySelfOnUpdate) world()->Destroy(gameObject());
    }
    void LateUpdate() override { g_events.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(label + ".OnDestroy"); }
};
ENGINE_COMPONENT(Probe);

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        // The list is global and would still hold entries from the test before.
        g_events.clear();
    }
    // One frame of 1/60 s of game time, with the real-time clock held at 0.
    void Frame() { world.Tick(1.0 / 60.0, 0); }
    engine::World world;
};

Probe* AddProbe(engine::GameObject* go, const std::string& label) {
    // The creation hook runs inside AddComponent, so the label must be set by then: use a subclass-free path.
    auto probe = std::make_unique<Probe>();
    probe->label = label;
    // The object takes over ownership; the returned pointer is only for looking and is good for as
    // long as the component lives.
    return static_cast<Probe*>(go->AddComponentObject(std::move(probe)));
}

TEST_F(LifecycleTest, CreationHookRunsInsideAddComponentAndStartBeforeFirstUpdate) {
    engine::GameObject* a = world.CreateObject("A");
    AddProbe(a, "a");
    // Both hooks have run before any frame, straight from AddComponent.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine::GameObject* b = world.CreateObject("B");
    AddProbe(b, "b");
    g_events.clear();
    Frame();
    // The world goes through all behaviours once per hook, in order of creation, and does not
    // finish one object before the next. So a.Update can count on b.Start having run.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update",
                                                  "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsGetNoUpdates) {
    engine::GameObject* parent = world.CreateObject("Parent");
    engine::GameObject* child = world.CreateObject("Child", parent->transform());
    Probe* p = AddProbe(child, "c");
    Frame();
    g_events.clear();
    parent->SetActive(false);
    // The hook comes at once from SetActive on the parent, although the child's own flag was not
    // touched.
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    Frame();
    parent->SetActive(true);
    // The frame in between added nothing, and switching back on repeats neither Awake nor Start.
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
    g_events.clear();
    p->SetEnabled(false);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectIsFirstActive) {
    engine::GameObject* go = world.CreateObject("Sleeper");
    go->SetActive(false);
    AddProbe(go, "s");
    // Adding a component to an inactive object runs no hook at all; Awake is put off, not skipped.
    EXPECT_TRUE(g_events.empty());
    go->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrameBeforeItsUpdate) {
    struct Spawner : engine::Behaviour {
        void Update() override {
            // Spawns a single object; otherwise the second frame would log another Awake.
            if (spawned) return;
            spawned = true;
            AddProbe(world()->CreateObject("Late"), "late");
        }
        bool spawned = false;
    };
    world.CreateObject("S")->AddComponent<Spawner>();
    Frame();
    // Awake and OnEnable come at once, but Start and both updates wait, even though the frame
    // still had its late pass to go.
    EXPECT_EQ(g_events, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    g_events.clear();
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    engine::GameObject* parent = world.CreateObject("P");
    engine::GameObject* child = world.CreateObject("C", parent->transform());
    Probe* pp = AddProbe(parent, "p");
    AddProbe(child, "c");
    // Handles to an object and to a component, as both kinds must turn empty when their target
    // goes.
    engine::Ref<engine::GameObject> handle(child);
    engine::Ref<Probe> probeHandle(pp);
    // Gets Start and the first updates out of the way, so that the next frame shows only the
    // destroy.
    Frame();
    g_events.clear();
    pp->destroySelfOnUpdate = true;
    Frame();
    // Marked objects get no further hooks in the frame; at its end they go, children first.
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.Update", "c.OnDisable", "c.OnDestroy", "p.OnDisable",
                                                  "p.OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(probeHandle);
    // The parent was destroyed alone, and the count of 0 shows that the child went with it.
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, AChildMovedOutFromUnderADestroyedParentSurvives) {
    // A destroy takes the object's children as they are at the end of the frame: a child moved out
    // before then stays (and is no longer marked), an object moved in goes with the parent.
    engine::GameObject* parent = world.CreateObject("P");
    engine::GameObject* kept = world.CreateObject("Kept", parent->transform());
    engine::GameObject* grandchild = world.CreateObject("Grandchild", kept->transform());
    engine::GameObject* doomed = world.CreateObject("Doomed", kept->transform());
    engine::GameObject* joiner = world.CreateObject("Joiner");
    engine::Ref<engine::GameObject> keptRef(kept), grandRef(grandchild), doomedRef(doomed), joinerRef(joiner);
    // Marked on its own account before the parent is, which is why moving its ancestor out later
    // does not save it.
    world.Destroy(doomed);
    world.Destroy(parent);
    // Never destroyed directly: this mark comes from the parent above it.
    EXPECT_TRUE(kept->destroyPending());
    EXPECT_TRUE(grandchild->destroyPending());
    // Leaving the doomed parent lifts the inherited mark from the whole branch, except where an
    // object was destroyed by name.
    kept->transform()->SetParent(nullptr, true);
    // The reverse case: joining a doomed parent marks the object at once.
    joiner->transform()->SetParent(parent->transform(), true);
    EXPECT_FALSE(kept->destroyPending());
    EXPECT_FALSE(grandchild->destroyPending());
    EXPECT_TRUE(doomed->destroyPending());  // destroyed itself, wherever it is
    EXPECT_TRUE(joiner->destroyPending());
    // Carries out the pending destroys directly, without the hooks a full frame would run.
    world.FlushDestroyed();
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(grandRef);
    EXPECT_FALSE(doomedRef);
    EXPECT_FALSE(joinerRef);
}

TEST_F(LifecycleTest, HandleStaysValidUntilTheFlush) {
    engine::GameObject* go = world.CreateObject("X");
    engine::Ref<engine::GameObject> handle(go);
    world.Destroy(go);
    // Destroy only marks the object, so code that still holds it can read it until the flush.
    EXPECT_TRUE(handle);
    EXPECT_TRUE(handle->destroyPending());
    world.FlushDestroyed();
    EXPECT_FALSE(handle);
    // A new object reusing the slot does not revive the old handle.
    engine::GameObject* other = world.CreateObject("Y");
    EXPECT_FALSE(handle);
    EXPECT_NE(handle.get(), other);
}

TEST_F(LifecycleTest, AFlushInsideTheUpdatePassDestroysAtOnceAndEveryOtherBehaviourStillRunsOnce) {
    // A level rebuild lets the old level go before it makes the new one, from inside an update.
    struct Rebuilder : engine::Behaviour {
        // A handle and not a plain pointer: it turns empty once the object is destroyed, so the
        // check in Update stops a second destroy in the next frame.
        engine::Ref<engine::GameObject> old;
        void Update() override {
            g_events.push_back("rebuild.Update");
            if (!old) return;
            world()->Destroy(old.get());
            // Frees behaviours while the update pass is still walking its list, so that walk has
            // to survive entries vanishing behind it and a new one being added.
            world()->FlushDestroyed();
            g_events.push_back(old ? "old still there" : "old gone");
            AddProbe(world()->CreateObject("New"), "new");
        }
    };
    AddProbe(world.CreateObject("Before"), "before");
    engine::GameObject* old = world.CreateObject("Old");
    AddProbe(old, "old");
    auto* rebuilder = world.CreateObject("R")->AddComponent<Rebuilder>();
    // Created after the rebuilder, so it shows whether the walk skips or repeats a behaviour once
    // the list has changed under it.
    AddProbe(world.CreateObject("After"), "after");
    // Here `old` is still empty, so the rebuilder only logs; the frame is there to get the Start
    // hooks done.
    Frame();
    g_events.clear();
    rebuilder->old = old;
    Frame();
    // The old object had its Update because it comes before the rebuilder, then lost its
    // LateUpdate. The new one gets only its creation hooks in this frame.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"before.Update", "old.Update", "rebuild.Update", "old.OnDisable",
                                        "old.OnDestroy", "old gone", "new.Awake", "new.OnEnable",
                                        "after.Update", "before.LateUpdate", "after.LateUpdate"}));
    g_events.clear();
    Frame();
    // Start comes ahead of all updates, while the newcomer's Update and LateUpdate come last, as
    // it joined at the end of the list.
    EXPECT_EQ(g_events, (std::vector<std::string>{"new.Start", "before.Update", "rebuild.Update",
                                                  "after.Update", "new.Update", "before.LateUpdate",
                                                  "after.LateUpdate", "new.LateUpdate"}));
}

TEST_F(LifecycleTest, TheUpdateListClosesItsGapsAtTheEndOfEveryFrame) {
    // A level swap destroys hundreds of behaviours from inside an update: the list walked three times a
    // frame must not keep their slots, and the survivors keep their order.
    struct Counted : engine::Behaviour {
        int index = 0;
        void Update() override { g_events.push_back(std::to_string(index)); }
    };
    struct Sweeper : engine::Behaviour {
        std::vector<engine::GameObject*> doomed;
        void Update() override {
            for (engine::GameObject* go : doomed)
                world()->Destroy(go);
            // The pointers are dead after this frame, so a second pass over them must not happen.
            doomed.clear();
        }
    };
    // Created first, so it updates first and marks the others before their turn.
    auto* sweeper = world.CreateObject("Sweeper")->AddComponent<Sweeper>();
    std::vector<engine::GameObject*> doomed;
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject* go = world.CreateObject("Counted");
        go->AddComponent<Counted>()->index = i;
        // Keeps one in a hundred: 0, 100 and so on to 900, ten survivors spread over the whole
        // list.
        if (i % 100 != 0) doomed.push_back(go);
    }
    Frame();
    // 1000 counted behaviours and the sweeper.
    EXPECT_EQ(world.updateListSlots(), 1001u);
    sweeper->doomed = doomed;
    Frame();
    // Ten survivors and the sweeper; the 990 freed slots are gone by the end of the same frame.
    EXPECT_EQ(world.updateListSlots(), 11u);
    g_events.clear();
    Frame();
    // Closing the gaps by moving the last entry into a hole would be quicker but would break this
    // order.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"0", "100", "200", "300", "400", "500", "600", "700", "800", "900"}));
    // Between frames an immediate destroy leaves its gap until the next frame ends.
    world.DestroyImmediate(world.roots().back());
    EXPECT_EQ(world.updateListSlots(), 11u);
    // A gap left between frames is a normal state and must not be reported as an error.
    EXPECT_TRUE(world.Validate().empty());
    Frame();
    EXPECT_EQ(world.updateListSlots(), 10u);
}

TEST_F(LifecycleTest, FindObjectOfTypeLooksPastADisabledMatch) {
    struct Manager : engine::Behaviour {};
    struct Case {
        const char* name;
        // Tells the two layouts apart: the disabled component sits either on the root itself or on
        // a child that comes before the enabled one.
        bool firstOnChild;  // the disabled one on a child of the root, else beside the enabled one
    };
    for (const Case& c : {Case{"beside it", false}, Case{"on a child before it", true}}) {
        SCOPED_TRACE(c.name);
        // A fresh world per case, so that a Manager from the first case cannot be found in the
        // second.
        engine::World w;
        engine::GameObject* root = w.CreateObject("Root");
        engine::GameObject* first = c.firstOnChild ? w.CreateObject("A", root->transform()) : root;
        Manager* disabled = first->AddComponent<Manager>();
        disabled->SetEnabled(false);
        engine::GameObject* inactive = w.CreateObject("Inactive", root->transform());
        inactive->AddComponent<Manager>();
        inactive->SetActive(false);
        Manager* enabled = w.CreateObject("B", root->transform())->AddComponent<Manager>();
        // The enabled match comes last, behind a disabled component and an inactive object, so a
        // search that gave up at the first match would return null.
        EXPECT_EQ(w.FindObjectOfType<Manager>(), enabled);
        // With true, disabled components count as well and the first in order wins.
        EXPECT_EQ(w.FindObjectOfType<Manager>(true), disabled);
        enabled->SetEnabled(false);
        // The inactive object's component is itself still enabled, but that is not enough to be
        // found.
        EXPECT_EQ(w.FindObjectOfType<Manager>(), nullptr);
    }
}

TEST_F(LifecycleTest, FindByPathActiveOnly) {
    engine::GameObject* root = world.CreateObject("UIRoot");
    engine::GameObject* canvas = world.CreateObject("TopCanvas", root->transform());
    world.CreateObject("Main");
    EXPECT_EQ(world.Find("/UIRoot"), root);
    EXPECT_EQ(world.Find("/UIRoot/TopCanvas"), canvas);
    // Without a leading slash the name is looked for below the roots as well.
    EXPECT_EQ(world.Find("TopCanvas"), canvas);
    // A leading slash starts the path at the roots, and TopCanvas is not one.
    EXPECT_EQ(world.Find("/TopCanvas"), nullptr);
    EXPECT_NE(world.Find("Main"), nullptr);
    canvas->SetActive(false);
    EXPECT_EQ(world.Find("/UIRoot/TopCanvas"), nullptr);
    // The search from a transform also sees inactive children, unlike the world's.
    EXPECT_EQ(root->transform()->Find("TopCanvas"), canvas->transform());
}

TEST_F(LifecycleTest, ApplicationPauseAndQuitReachActiveBehaviours) {
    struct Listener : engine::Behaviour {
        void OnApplicationPause(bool paused) override { g_events.push_back(paused ? "pause" : "resume"); }
        void OnApplicationQuit() override { g_events.push_back("quit"); }
    };
    world.CreateObject("L")->AddComponent<Listener>();
    world.SetApplicationPaused(true);
    // Asking for the state it is already in must not send the hook again.
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    world.Quit();
    // Quitting twice sends a single hook too.
    world.Quit();
    EXPECT_EQ(g_events, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(LifecycleTest, APausedApplicationStandsStillFromTheNextFrameAndKeepsDrawing) {
    // A system that writes down its passes, and a behaviour that pauses the application mid-frame.
    struct Passes : engine::WorldSystem {
        explicit Passes(engine::World&) {}
        void FixedStep(float) override { g_events.push_back("fixed"); }
        // Logs a zero step under another name, so a paused frame that still animated would stand
        // out.
        void Animate(float dt) override { g_events.push_back(dt > 0 ? "animate" : "animate 0"); }
        void Render() override { g_events.push_back("render"); }
        void ApplicationPause(bool paused) override {
            g_events.push_back(paused ? "system pause" : "system resume");
        }
    };
    struct Pauser : engine::Behaviour {
        bool pauseNow = false;
        void Update() override {
            g_events.push_back("update");
            if (pauseNow) world()->SetApplicationPaused(true);
            // Lowered again, so the behaviour pauses the application only once.
            pauseNow = false;
        }
        void OnApplicationPause(bool paused) override { g_events.push_back(paused ? "pause" : "resume"); }
    };
    // The first request creates the system; without it the world would have no such passes to log.
    world.GetSystem<Passes>();
    Pauser* pauser = world.CreateObject("P")->AddComponent<Pauser>();
    int routineSteps = 0;
    // The counter goes in as an argument because a coroutine keeps copies of its arguments, while
    // captures would stay in the lambda object, which is gone after this statement.
    pauser->StartCoroutine([](int* steps) -> engine::Routine {
        for (;;) {
            ++*steps;
            co_await engine::WaitForNextFrame{};
        }
    }(&routineSteps));
    // Game step and real time are passed separately, so the test can let the real clock run on
    // while the game stands still.
    auto tick = [&](double realtime) { world.Tick(0.02, realtime); };
    tick(0.02);
    g_events.clear();
    const int stepsBefore = routineSteps;

    // Paused during a frame: the rest of that frame runs; the next frames only draw.
    pauser->pauseNow = true;
    tick(0.04);
    const double gameTime = engine::Time::timeAsDouble();
    // The pause hooks run inside the call made by Update, behaviours before systems; then the
    // frame goes on and animates with its full step.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"fixed", "update", "pause", "system pause", "animate", "render"}));
    g_events.clear();
    for (double t : {0.06, 0.08, 0.10})
        tick(t);
    // No fixed step, update or animation in three paused frames, only drawing.
    EXPECT_EQ(g_events, (std::vector<std::string>{"render", "render", "render"}));
    EXPECT_EQ(engine::Time::timeAsDouble(), gameTime);
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
    // Real time still follows the value handed to Tick, here the last one, 0.10.
    EXPECT_DOUBLE_EQ(engine::Time::realtimeAsDouble(), 0.10);
    // The one extra step belongs to the frame in which the pause began; the three paused frames
    // add none.
    EXPECT_EQ(routineSteps, stepsBefore + 1);

    // Resumed: the game goes on from where it stood.
    g_events.clear();
    world.SetApplicationPaused(false);
    tick(0.12);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"resume", "system resume", "fixed", "update", "animate", "render"}));
    // Just the one step of 0.02 s is added: the time spent paused is not caught up.
    EXPECT_NEAR(engine::Time::timeAsDouble(), gameTime + 0.02, 1e-9);
    EXPECT_EQ(routineSteps, stepsBefore + 2);
}

TEST(WorldTest, CurrentIsTheNewestLiveWorldWhateverTheOrderOfDestruction) {
    auto first = std::make_unique<engine::World>();
    auto second = std::make_unique<engine::World>();
    EXPECT_EQ(engine::World::Current(), second.get());
    first.reset();  // not in reverse order
    // Destroying an older world must leave the current one alone.
    EXPECT_EQ(engine::World::Current(), second.get());
    // No world is left now, so the next one has to become current without any trace of the dead
    // ones.
    second.reset();
    engine::World third;
    EXPECT_EQ(engine::World::Current(), &third);
}

TEST_F(LifecycleTest, FixedStepsFollowAnIntegerAccumulator) {
    struct Counter : engine::WorldSystem {
        explicit Counter(engine::World&) {}
        void FixedStep(float) override { ++steps; }
        int steps = 0;
    };
    Counter& counter = world.GetSystem<Counter>();
    for (int i = 0; i < 300; ++i)
        Frame();  // 5 s at 60 fps
    // 5 s at 50 fixed steps a second, so five steps for each six frames. 1/60 s has no exact
    // binary form, and a plain floating-point sum could end up a step short.
    EXPECT_EQ(counter.steps, 250);
    for (int i = 0; i < 320; ++i)
        world.Tick(1.0 / 64.0, 0);  // 5 s at 64 fps
    // The same 5 s cut into other frames must add exactly 250 again.
    EXPECT_EQ(counter.steps, 500);
}

TEST_F(LifecycleTest, BeforeUpdatePassRunsAfterThePhysicsStepsAndBeforeTheUpdates) {
    // The UI's pointer pass: what it turns on in a frame is started and updated in the same frame.
    struct Pass : engine::WorldSystem {
        explicit Pass(engine::World&) {}
        void FixedStep(float) override { g_events.push_back("system.FixedStep"); }
        void BeforeUpdate() override {
            g_events.push_back("system.BeforeUpdate");
            // Null until the test sets it, after the system has been created.
            if (toShow) toShow->SetActive(true);
        }
        engine::GameObject* toShow = nullptr;
    };
    engine::GameObject* view = world.CreateObject("View");
    // Switched off before the probe is added, so its Awake has not run when the system shows the
    // object.
    view->SetActive(false);
    AddProbe(view, "view");
    world.GetSystem<Pass>().toShow = view;
    g_events.clear();
    world.Tick(0.02, 0);
    // The whole chain from Awake to LateUpdate fits into one tick, whereas an object created
    // during Update has to wait for the next frame to start.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"system.FixedStep", "system.BeforeUpdate", "view.Awake",
                                        "view.OnEnable", "view.Start", "view.Update", "view.LateUpdate"}));
}

}  // namespace
