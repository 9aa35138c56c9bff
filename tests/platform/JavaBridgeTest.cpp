/*
 * Drives Java calls through the wrapper classes into a simulated bridge, then checks both what
 * comes back and what the bridge recorded. JavaClass and JavaObject reach the bridge through the
 * current-bridge pointer, so the fixture installs its own before each test and removes it
 * afterwards. A started view intent travels on to the URL opener, whose launcher is replaced by
 * one that only notes the arguments. Failures come back as error text in the result, not as C++
 * exceptions, and the tests compare that text exactly.
 */
#include "engine/platform/SimulatedJavaBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/platform/JavaClass.h"
#include "engine/platform/UrlOpener.h"

namespace {

using namespace engine::platform;

// A simulated bridge installed for the test, with the URL opener's launcher replaced.
class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        JavaBridge::SetCurrent(&bridge);
        // The replacement notes the command line and reports success, so no browser starts while
        // the tests run.
        UrlOpener::SetLauncher([this](const std::vector<std::string>& argv, std::string*) {
            launched.push_back(argv);
            return true;
        });
    }
    // The launcher holds a pointer to this fixture and the bridge is one of its members, so both
    // are taken out before the fixture is destroyed.
    void TearDown() override {
        UrlOpener::SetLauncher(nullptr);
        JavaBridge::SetCurrent(nullptr);
        engine::Log::SetEcho(true);
    }

    // Gives each recorded call as one line of text, in call order, with " !" added to those that
    // failed, so that a test can compare a whole sequence at once.
    std::vector<std::string> Calls() const {
        std::vector<std::string> text;
        for (const JavaCall& c : bridge.calls())
            text.push_back(c.ToString() + (c.error.empty() ? "" : " !"));
        return text;
    }

    // The store-page link as the game opens it; true when the activity started.
    bool OpenInMarket(const std::string& appId) {
        // Each step runs even when an earlier one failed, and its value is passed on unchecked. A
        // missing activity is not tested by itself: the call of startActivity on it then fails,
        // which makes the result false.
        JavaObject activity =
            JavaClass(SimulatedJavaBridge::kPlayerClass).GetStatic("currentActivity").object();
        JavaResult text = JavaObject::New("java.lang.String", {"market://details?id=" + appId});
        JavaResult uri = JavaClass("android.net.Uri").CallStatic("parse", {text.value});
        JavaResult action = JavaClass("android.content.Intent").GetStatic("ACTION_VIEW");
        JavaResult intent = JavaObject::New("android.content.Intent", {action.value, uri.value});
        JavaResult started = activity.Call("startActivity", {intent.value});
        // Only the error of the last step is kept; a failure in an earlier step shows in the
        // return value alone.
        lastError = started.error;
        return text.ok() && uri.ok() && action.ok() && intent.ok() && started.ok();
    }

    SimulatedJavaBridge bridge;
    // One entry for each launch, holding the program name followed by its arguments.
    std::vector<std::vector<std::string>> launched;
    std::string lastError;
};

TEST_F(JavaBridgeTest, TheVibrationPlugInShakesTheView) {
    JavaClass jc("VibratorActivity");
    JavaObject jo = jc.CallStatic("getInstance", {"Main"}).object();
    ASSERT_FALSE(jo.isNull());
    EXPECT_EQ(jo.className(), "VibratorActivity");
    EXPECT_EQ(jc.CallStatic("getInstance", {"Main"}).object(), jo);  // one plug-in object

    // Tick sets the time that the shake counts from. 150 ms from 10.0 ends at 10.15, so 0.05 s is
    // left at 10.1 and the shake is over at 10.2.
    bridge.Tick(10.0);
    EXPECT_TRUE(jo.Call("StartShock", {JavaValue::Long(150), JavaValue::Int(150)}).ok());
    // Kept as a reference, so the checks after each Tick read the bridge's present state.
    const ViewShake& shake = bridge.shake();
    EXPECT_TRUE(shake.active());
    // Strength is given out of 255, so 150 becomes about 0.588.
    EXPECT_NEAR(shake.amplitude(), 150.0f / 255.0f, 1e-6);
    EXPECT_NEAR(shake.remaining(), 0.15, 1e-9);
    bridge.Tick(10.1);
    EXPECT_NEAR(shake.remaining(), 0.05, 1e-9);
    bridge.Tick(10.2);
    EXPECT_FALSE(shake.active());
    EXPECT_EQ(shake.amplitude(), 0.0f);

    // The method is found by its argument types, as on the phone.
    JavaResult wrong = jo.Call("StartShock", {JavaValue::Int(50), JavaValue::Int(50)});
    EXPECT_EQ(wrong.error,
              "java.lang.NoSuchMethodError: no method StartShock(int, int) in class VibratorActivity");
    // The call that found no method started nothing, so the count still stands at the one good
    // shake.
    EXPECT_EQ(shake.count(), 1);

    // Repeated and failed calls are recorded too. The object's number is given out by the bridge,
    // so the expected text is built from the instance.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{
                  "VibratorActivity.getInstance(\"Main\")",
                  "VibratorActivity.getInstance(\"Main\")",
                  "VibratorActivity@" + std::to_string(jo.instance()->id) + ".StartShock(long 150, int 150)",
                  "VibratorActivity@" + std::to_string(jo.instance()->id) + ".StartShock(int 50, int 50) !",
              }));
}

TEST_F(JavaBridgeTest, ErrorsAreReturnedAsTheJavaSideWouldRaiseThem) {
    struct Case {
        // The results are computed while the table is built, so all five calls have been made
        // before the loop looks at the first.
        JavaResult result;
        const char* error;
    };
    const Case cases[] = {
        {JavaClass("com.example.Missing").CallStatic("run"),
         "java.lang.ClassNotFoundException: com.example.Missing"},
        {JavaClass("VibratorActivity").CallStatic("getInstance", {JavaValue::Int(1)}),
         "java.lang.NoSuchMethodError: no static method getInstance(int) in class VibratorActivity"},
        {JavaClass("android.content.Intent").GetStatic("ACTION_DIAL"),
         "java.lang.NoSuchFieldError: no static field ACTION_DIAL in class android.content.Intent"},
        {JavaObject().Call("StartShock", {JavaValue::Long(1), JavaValue::Int(1)}),
         "java.lang.NullPointerException: call of StartShock on a null object"},
        {JavaObject::New("android.content.Intent", {"a", "b"}),
         "java.lang.NoSuchMethodError: no constructor android.content.Intent(java.lang.String, "
         "java.lang.String)"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result.ok());
        EXPECT_EQ(c.result.error, c.error);
        // A failed call carries a null value, which is what a caller passes on if it does not
        // check the error.
        EXPECT_TRUE(c.result.value.isNull());
    }
}

TEST_F(JavaBridgeTest, WithoutJavaEveryCallFails) {
    // The bridge stays installed but refuses; further down it is removed altogether, and both must
    // give the same error.
    bridge.SetAvailable(false);
    EXPECT_EQ(JavaClass("VibratorActivity").CallStatic("getInstance", {"Main"}).error, JavaBridge::kNoJava);
    EXPECT_FALSE(OpenInMarket("com.example.game"));
    // Refused calls are still recorded, each with the reason.
    for (const JavaCall& c : bridge.calls())
        EXPECT_EQ(c.error, JavaBridge::kNoJava) << c.ToString();
    JavaBridge::SetCurrent(nullptr);
    EXPECT_EQ(JavaClass("VibratorActivity").GetStatic("x").error, JavaBridge::kNoJava);
    EXPECT_EQ(JavaObject::New("java.lang.String", {"x"}).error, JavaBridge::kNoJava);
    // Neither the store link nor the plug-in call had an effect outside the bridge.
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(bridge.shake().count(), 0);
}

TEST_F(JavaBridgeTest, TheStoreLinkFailsAsOnAPhoneWithoutTheStore) {
    EXPECT_FALSE(OpenInMarket("com.example.game"));
    // The text names both the action and the address, which shows that they passed through the Uri
    // and Intent objects unchanged.
    EXPECT_EQ(lastError,
              "android.content.ActivityNotFoundException: No Activity found to handle Intent { "
              "act=android.intent.action.VIEW dat=market://details?id=com.example.game }");
    EXPECT_TRUE(launched.empty());
    std::vector<std::string> calls = Calls();
    // One record for each step of OpenInMarket. The indexing below needs all six, so a different
    // count ends the test here.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], std::string(SimulatedJavaBridge::kPlayerClass) + ".currentActivity");
    EXPECT_EQ(calls[1], "new java.lang.String(\"market://details?id=com.example.game\")");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is used where the object number after the @ is not known here.
    EXPECT_EQ(calls[2].rfind("android.net.Uri.parse(java.lang.String@", 0), 0u);
    EXPECT_EQ(calls[3], "android.content.Intent.ACTION_VIEW");
    EXPECT_EQ(
        calls[4].rfind("new android.content.Intent(\"android.intent.action.VIEW\", android.net.Uri@", 0), 0u);
    EXPECT_EQ(calls[5].rfind("android.app.Activity@", 0), 0u);
    EXPECT_EQ(calls[5].substr(calls[5].size() - 2), " !");
}

TEST_F(JavaBridgeTest, AViewIntentForAWebAddressOpensTheBrowser) {
    JavaObject activity = JavaClass(SimulatedJavaBridge::kPlayerClass).GetStatic("currentActivity").object();
    // Parses the address, checks that the Uri gives it back unchanged, then starts a view intent
    // for it on the activity fetched above.
    auto open = [&](const std::string& address) {
        JavaResult uri = JavaClass("android.net.Uri").CallStatic("parse", {address});
        EXPECT_EQ(uri.object().Call("toString").value.asString(), address);
        JavaResult intent =
            JavaObject::New("android.content.Intent", {SimulatedJavaBridge::kActionView, uri.value});
        return activity.Call("startActivity", {intent.value});
    };
    EXPECT_TRUE(open("https://example.com/app?id=1&x=$(reboot)").ok());
    // The file address is refused before the launcher is reached, which is why just one launch is
    // counted below.
    EXPECT_FALSE(open("file:///etc/passwd").ok());
    ASSERT_EQ(launched.size(), 1u);
    // The address is a single argument, with the $(reboot) part left as plain characters.
    EXPECT_EQ(launched[0],
              (std::vector<std::string>{"xdg-open", "https://example.com/app?id=1&x=$(reboot)"}));
}

TEST_F(JavaBridgeTest, KeepsOnlyTheLatestCalls) {
    // A member that calls back into the bridge: its own record is the older of the two.
    bridge.DefineStaticMethod("com.example.Outer", "run", {},
                              [](const JavaObject&, const std::vector<JavaValue>&) {
                                  JavaClass("com.example.Missing").CallStatic("inner");
                                  return JavaResult{};
                              });
    // Ten more calls than the bridge keeps: call0 to call9 are pushed out, so the oldest one left
    // is call10.
    for (size_t i = 0; i < SimulatedJavaBridge::kRecentCalls + 10; ++i)
        JavaClass("com.example.Missing").CallStatic("call" + std::to_string(i));
    ASSERT_EQ(bridge.calls().size(), SimulatedJavaBridge::kRecentCalls);
    EXPECT_EQ(bridge.calls().front().member, "call10");
    EXPECT_EQ(bridge.calls().back().member, "call" + std::to_string(SimulatedJavaBridge::kRecentCalls + 9));

    // The outer call is recorded when the bridge is full, and its inner call pushes out another.
    EXPECT_TRUE(JavaClass("com.example.Outer").CallStatic("run").ok());
    ASSERT_EQ(bridge.calls().size(), SimulatedJavaBridge::kRecentCalls);
    // The outer call is recorded before its body runs, so it stands just before the inner one. Its
    // empty error shows that each result went to its own record, although the inner call moved the
    // records along.
    const JavaCall& outer = bridge.calls()[bridge.calls().size() - 2];
    EXPECT_EQ(outer.member, "run");
    EXPECT_EQ(outer.error, "");
    EXPECT_EQ(bridge.calls().back().member, "inner");
    EXPECT_EQ(bridge.calls().back().error, "java.lang.ClassNotFoundException: com.example.Missing");

    // Cleared from inside a member: the outer call's result has no record left to go to.
    bridge.DefineStaticMethod("com.example.Outer", "clear", {},
                              [this](const JavaObject&, const std::vector<JavaValue>&) {
                                  bridge.ClearCalls();
                                  JavaClass("com.example.Missing").CallStatic("after");
                                  return JavaResult::Fail("java.lang.RuntimeException");
                              });
    JavaClass("com.example.Outer").CallStatic("clear");
    // The only record is the call made after the clearing. It must keep its own error and not
    // receive the RuntimeException that the outer call returns later.
    ASSERT_EQ(bridge.calls().size(), 1u);
    EXPECT_EQ(bridge.calls()[0].member, "after");
    EXPECT_EQ(bridge.calls()[0].error, "java.lang.ClassNotFoundException: com.example.Missing");
}

TEST_F(JavaBridgeTest, TestsCanAddClasses) {
    // The listed types are what a call is matched against, so the argument below has to be passed
    // as a Long: 21 gives 42.
    bridge.DefineStaticMethod("com.example.Echo", "twice", {"long"},
                              [](const JavaObject&, const std::vector<JavaValue>& args) {
                                  return JavaResult{JavaValue::Long(args[0].asLong() * 2), ""};
                              });
    EXPECT_EQ(JavaClass("com.example.Echo").CallStatic("twice", {JavaValue::Long(21)}).value.asLong(), 42);
    EXPECT_EQ(JavaValue::Long(21).ToString(), "long 21");
    // A null C string turns into a Java null, not into a string. The cast picks the constructor
    // that takes a character pointer.
    EXPECT_EQ(JavaValue(static_cast<const char*>(nullptr)).type(), engine::platform::JavaType::Null);
}

}  // namespace
