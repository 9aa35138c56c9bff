// Singletons and the message bus.

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "game/core/GameData.h"
#include "game/core/MessageCenter.h"
#include "game/core/MessageID.h"

namespace peckish {
namespace {

// Exercises the message bus, the lookup of singleton components and the default values of
// GameData. A Recorder plays the observer: it hands the bus its list of wanted ids, or no list at
// all, and notes what it is told. The bus tests share the one MessageCenter instance, which the
// fixture initializes before each test. The singleton tests build a World of their own, because a
// lookup depends on which components and which "Main" object exist there.
struct Recorder : IObserver {
    std::optional<std::vector<uint32_t>> ids;
    // Holds the address of each payload, not a copy, so that a test can check that two observers
    // got the same object. The addresses must not be followed once the send is over, since a
    // payload written inside the call dies with that statement.
    std::vector<std::pair<uint32_t, const Payload*>> got;
    int registers = 0, removes = 0;
    // Runs inside the bus's walk over its observers, after the message has been noted, so a test
    // can change the registrations in the middle of a send.
    std::function<void()> onHandle;

    explicit Recorder(std::optional<std::vector<uint32_t>> wanted) : ids(std::move(wanted)) {}
    void OnRegister() override { ++registers; }
    void OnRemove() override { ++removes; }
    std::optional<std::vector<uint32_t>> NotificationRegister() override { return ids; }
    void NotificationHandle(uint32_t id, const Payload& p) override {
        got.emplace_back(id, &p);
        if (onHandle) onHandle();
    }
};

class MessageBusTest : public ::testing::Test {
protected:
    void SetUp() override { bus.Initialize(); }
    MessageCenter& bus = MessageCenter::Instance();
};

TEST_F(MessageBusTest, ObserverWithoutListIsNeitherRegisteredNorRemoved) {
    Recorder none(std::nullopt);
    bus.RegisterObserver(&none);
    bus.RemoveObserver(&none);
    EXPECT_EQ(none.registers, 0);
    EXPECT_EQ(none.removes, 0);
}

TEST_F(MessageBusTest, DuplicatesReceiveTwiceAndOneRemovalLeavesOneCopy) {
    Recorder r({{MessageID::GAME_SCORE}});
    bus.RegisterObserver(&r);
    bus.RegisterObserver(&r);
    bus.SendNotification(MessageID::GAME_SCORE, {Boxed::Int(5)});
    EXPECT_EQ(r.got.size(), 2u);
    bus.RemoveObserver(&r);
    bus.SendNotification(MessageID::GAME_SCORE, {Boxed::Int(6)});
    // Two copies brought two deliveries; with one copy left the second send adds one more, 2 + 1 =
    // 3.
    EXPECT_EQ(r.got.size(), 3u);
    bus.RemoveObserver(&r);
    EXPECT_EQ(bus.ObserversOf(MessageID::GAME_SCORE), nullptr);  // the entry is gone
    bus.RemoveObserver(&r);                                      // not in any list: still told
    // Three calls to RemoveObserver give three calls to OnRemove, though there were only two
    // registrations.
    EXPECT_EQ(r.removes, 3);
    bus.RegisterObserver(&r);
    ASSERT_NE(bus.ObserversOf(MessageID::GAME_SCORE), nullptr);
    EXPECT_EQ(bus.ObserversOf(MessageID::GAME_SCORE)->size(), 1u);
}

TEST_F(MessageBusTest, RegistrationOrderSamePayloadAndChangesDuringTheWalk) {
    Recorder a({{MessageID::GAME_GRADE}}), b({{MessageID::GAME_GRADE}}), late({{MessageID::GAME_GRADE}});
    std::vector<char> order;
    a.onHandle = [&] {
        order.push_back('a');
        // The size check limits this to the first delivery; without it each later call would
        // register another copy.
        if (order.size() == 1) bus.RegisterObserver(&late);  // joins this walk at once
    };
    b.onHandle = [&] { order.push_back('b'); };
    late.onHandle = [&] { order.push_back('l'); };
    bus.RegisterObserver(&a);
    bus.RegisterObserver(&b);
    // A named payload outlives the send, so the two recorded addresses can still be compared
    // afterwards.
    Payload grade{Boxed::Int(2), Boxed::Int(3)};
    bus.SendNotification(MessageID::GAME_GRADE, grade);
    // The new observer goes to the end of the list while the walk is still at the first, so it is
    // reached last, after 'b'.
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'l'}));
    EXPECT_EQ(a.got[0].second, b.got[0].second);
    bus.SendNotification(MessageID::GAME_NEW_RECORD, {});  // no subscribers: nothing happens
}

// Counts its Init calls, which lets a test tell whether a component was set up by its creation, by
// a lookup, by both or not at all.
class Manager : public MonoSingleton<Manager> {
public:
    void Init() override { ++inits; }
    int inits = 0;
};
ENGINE_COMPONENT(Manager);

TEST(MonoSingletonTest, FindsTheSceneComponentOrMakesOneUnderMain) {
    engine::Log::SetEcho(false);
    {
        engine::World world;
        EXPECT_EQ(Manager::Instance(), nullptr);  // no component, no "Main"
        engine::GameObject* main = world.CreateObject("Main");
        Manager* made = Manager::Instance();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->gameObject()->name(), "Manager");
        EXPECT_EQ(made->transform()->parent(), main->transform());
        EXPECT_EQ(made->inits, 2);  // the creation hook and the lookup
        EXPECT_EQ(Manager::Instance(), made);
        // A second component is neither registered nor destroyed.
        Manager* second = world.CreateObject("Other")->AddComponent<Manager>();
        EXPECT_EQ(Manager::Instance(), made);
        EXPECT_EQ(second->inits, 0);
        // Once the registered object is destroyed, the next lookup searches again.
        world.Destroy(made->gameObject());
        // Destruction is deferred, so it has to be carried out before the next lookup can miss the
        // old object.
        world.FlushDestroyed();
        EXPECT_EQ(Manager::Instance(), second);
        // This one call comes from the lookup, as its creation left the count at 0.
        EXPECT_EQ(second->inits, 1);
        world.Quit();
        EXPECT_EQ(GameData::Instance(), GameData::Instance());
    }
}

TEST(MonoSingletonTest, ALookupFindsAnEnabledManagerBehindADisabledOne) {
    engine::Log::SetEcho(false);
    engine::World world;
    engine::GameObject* main = world.CreateObject("Main");
    Manager* registered = world.CreateObject("First")->AddComponent<Manager>();
    engine::GameObject* holder = world.CreateObject("Holder");
    // The disabled component is created first and sits ahead of the enabled one under the same
    // parent, so taking the first match would give the wrong one.
    world.CreateObject("Off", holder->transform())->AddComponent<Manager>()->SetEnabled(false);
    Manager* enabled = world.CreateObject("On", holder->transform())->AddComponent<Manager>();
    ASSERT_EQ(Manager::Instance(), registered);
    world.Destroy(registered->gameObject());
    world.FlushDestroyed();
    EXPECT_EQ(Manager::Instance(), enabled);
    EXPECT_EQ(main->transform()->childCount(), 0);  // found, not made
    world.Quit();
}

TEST(GameDataTest, DefaultsApplyWhereTheSceneLeavesValuesUnset) {
    // Built directly, outside a world and without scene data, so the values read here are the ones
    // the type itself sets.
    GameData d;
    EXPECT_FLOAT_EQ(d.MinForce, 10);
    EXPECT_FLOAT_EQ(d.MaxForce, 100);
    EXPECT_FLOAT_EQ(d.PerfectSpeed, 2);
    EXPECT_FLOAT_EQ(d.GreatSpeed, 10);
    EXPECT_EQ(d.GreatScore, 90);
    EXPECT_EQ(d.PerfectScore, 180);
    EXPECT_EQ(d.MAX_CONTINOUS_NUM, 8);
    EXPECT_FLOAT_EQ(d.ResetContinousTime, 3);
    EXPECT_FLOAT_EQ(d.MaxInterialForce, 2000);
    EXPECT_FLOAT_EQ(d.PowerForceMulti, 1.5f);
}

}  // namespace
}  // namespace peckish
