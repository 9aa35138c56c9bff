/*
 * Runs the game's Java calls against a table of simulated classes, so its phone code can run on
 * the desktop. The constructor fills the table; CallStatic, GetStatic, New and Call each wrap
 * their lookup and body in Record, which logs the call first, runs it only if Java is available
 * and then stores the error. Objects are shared instances with named fields, through which the
 * bodies hand data on: Uri.parse stores the text, the Intent constructor keeps the Uri, and
 * startActivity reads both back. Tick supplies the time from which a vibration starts.
 */
#include "engine/platform/SimulatedJavaBridge.h"

#include "engine/platform/UrlOpener.h"

namespace engine::platform {

namespace {

// A simulated object: its class and its fields.
struct SimulatedInstance : JavaInstance {
    std::map<std::string, JavaValue> fields;
};

bool IsReference(const JavaValue& v) {
    return v.type() == JavaType::Null || v.type() == JavaType::String || v.type() == JavaType::Object;
}

// Matching is exact, with no widening: an int is refused for a "long" parameter. Null passes for a
// parameter that is not a primitive, so bodies must handle it themselves. Objects match by their
// own class name or java.lang.Object; superclasses are not looked up.
bool Accepts(const std::string& parameter, const JavaValue& v) {
    if (parameter == "boolean") return v.type() == JavaType::Boolean;
    if (parameter == "int") return v.type() == JavaType::Int;
    if (parameter == "long") return v.type() == JavaType::Long;
    if (parameter == "float") return v.type() == JavaType::Float;
    if (parameter == "double") return v.type() == JavaType::Double;
    if (!IsReference(v)) return false;
    if (v.isNull() || parameter == "java.lang.Object") return true;
    return v.typeName() == parameter;  // a string value's type name is java.lang.String
}

std::string Arguments(const std::vector<JavaValue>& args) {
    std::string text;
    for (const JavaValue& a : args) {
        if (!text.empty()) text += ", ";
        text += a.ToString();
    }
    return text;
}

std::string ArgumentTypes(const std::vector<JavaValue>& args) {
    std::string text;
    for (const JavaValue& a : args) {
        if (!text.empty()) text += ", ";
        text += a.typeName();
    }
    return text;
}

// The text of a String argument, a plain string or a java.lang.String object.
std::string TextOf(const JavaValue& v) {
    if (v.type() == JavaType::String) return v.asString();
    return SimulatedJavaBridge::GetField(v.asObject(), "value").asString();
}

JavaResult ClassNotFound(const std::string& name) {
    return JavaResult::Fail("java.lang.ClassNotFoundException: " + name);
}

JavaResult NullPointer(const std::string& what) {
    return JavaResult::Fail("java.lang.NullPointerException: " + what);
}

}  // namespace

std::string JavaCall::ToString() const {
    switch (kind) {
        case Kind::CallStatic:
            return className + "." + member + "(" + Arguments(args) + ")";
        case Kind::GetStatic:
            return className + "." + member;
        case Kind::New:
            return "new " + className + "(" + Arguments(args) + ")";
        case Kind::Call:
            return target + "." + member + "(" + Arguments(args) + ")";
    }
    return member;
}

SimulatedJavaBridge::SimulatedJavaBridge() {
    DefinePhoneClasses();
}

void SimulatedJavaBridge::DefinePhoneClasses() {
    m_activity = MakeObject(kActivityClass);
    DefineStaticField(kPlayerClass, "currentActivity", m_activity);
    DefineMethod(
        kActivityClass, "startActivity", {kIntentClass},
        [this](const JavaObject&, const std::vector<JavaValue>& args) { return StartActivity(args); });

    DefineConstructor(kStringClass, {kStringClass},
                      [](const JavaObject& self, const std::vector<JavaValue>& args) {
                          // Null matches a java.lang.String parameter in Accepts, so the body has
                          // to refuse it.
                          if (args[0].isNull()) return NullPointer("new String(null)");
                          SetField(self, "value", TextOf(args[0]));
                          return JavaResult{};
                      });

    DefineStaticMethod(kUriClass, "parse", {kStringClass},
                       [this](const JavaObject&, const std::vector<JavaValue>& args) {
                           if (args[0].isNull()) return NullPointer("Uri.parse(null)");
                           JavaObject uri = MakeObject(kUriClass);
                           SetField(uri, "text", TextOf(args[0]));
                           return JavaResult{uri, ""};
                       });
    DefineMethod(kUriClass, "toString", {}, [](const JavaObject& self, const std::vector<JavaValue>&) {
        return JavaResult{GetField(self, "text"), ""};
    });

    DefineStaticField(kIntentClass, "ACTION_VIEW", JavaValue(kActionView));
    // The action is stored as plain text whichever string form came in, while the data stays the
    // Uri object, whose "text" StartActivity reads.
    DefineConstructor(kIntentClass, {kStringClass, kUriClass},
                      [](const JavaObject& self, const std::vector<JavaValue>& args) {
                          SetField(self, "action", JavaValue(TextOf(args[0])));
                          SetField(self, "data", args[1]);
                          return JavaResult{};
                      });

    DefineStaticMethod(kVibratorClass, "getInstance", {kStringClass},
                       [this](const JavaObject&, const std::vector<JavaValue>&) {
                           // Created on the first call and reused after that; the string argument
                           // only has to match and is not read.
                           if (m_vibrator.isNull()) m_vibrator = MakeObject(kVibratorClass);
                           return JavaResult{m_vibrator, ""};
                       });
    DefineMethod(kVibratorClass, "StartShock", {"long", "int"},
                 [this](const JavaObject&, const std::vector<JavaValue>& args) {
                     // m_now is the time of the last Tick, so a shake begun between two frames
                     // counts from the earlier one.
                     m_shake.Start(args[0].asLong(), args[1].asInt(), m_now);
                     return JavaResult{};
                 });
}

JavaResult SimulatedJavaBridge::StartActivity(const std::vector<JavaValue>& args) {
    JavaObject intent = args[0].asObject();
    if (intent.isNull()) return NullPointer("startActivity(null)");
    std::string action = GetField(intent, "action").asString();
    std::string address = GetField(GetField(intent, "data").asObject(), "text").asString();
    // The order of the tests matters: a "market:" address stops at IsWebAddress, so Open is not
    // called and logs no refusal. An opener that cannot start ends in the same exception, which
    // lets the caller fall back.
    if (action == kActionView && UrlOpener::IsWebAddress(address) && UrlOpener::Open(address))
        return JavaResult{};
    return JavaResult::Fail(
        "android.content.ActivityNotFoundException: No Activity found to handle Intent { act=" + action +
        " dat=" + address + " }");
}

void SimulatedJavaBridge::DefineStaticMethod(const std::string& className, const std::string& name,
                                             std::vector<std::string> parameters, Body body) {
    // The [] creates the class on first use, so defining one member is enough for FindClass to
    // find it. Definitions are appended, and Match takes the first fit: repeating a signature
    // leaves the earlier body in force.
    m_classes[className].statics.push_back({name, std::move(parameters), std::move(body)});
}

void SimulatedJavaBridge::DefineStaticField(const std::string& className, const std::string& name,
                                            JavaValue value) {
    // Unlike a method, a field defined again takes the new value.
    m_classes[className].fields[name] = std::move(value);
}

void SimulatedJavaBridge::DefineConstructor(const std::string& className, std::vector<std::string> parameters,
                                            Body body) {
    // New looks constructors up under this same "<init>" name, so the two must agree.
    m_classes[className].constructors.push_back({"<init>", std::move(parameters), std::move(body)});
}

void SimulatedJavaBridge::DefineMethod(const std::string& className, const std::string& name,
                                       std::vector<std::string> parameters, Body body) {
    m_classes[className].methods.push_back({name, std::move(parameters), std::move(body)});
}

JavaObject SimulatedJavaBridge::MakeObject(const std::string& className) {
    auto instance = std::make_shared<SimulatedInstance>();
    instance->className = className;
    instance->id = m_nextId++;
    return JavaObject(instance);
}

JavaValue SimulatedJavaBridge::GetField(const JavaObject& object, const std::string& name) {
    // The cast yields null for a null object and for an instance of another kind alike, and both
    // read as a null value.
    auto* instance = dynamic_cast<SimulatedInstance*>(object.instance().get());
    if (!instance) return JavaValue();
    auto it = instance->fields.find(name);
    return it == instance->fields.end() ? JavaValue() : it->second;
}

void SimulatedJavaBridge::SetField(const JavaObject& object, const std::string& name, JavaValue value) {
    if (auto* instance = dynamic_cast<SimulatedInstance*>(object.instance().get()))
        instance->fields[name] = std::move(value);
}

void SimulatedJavaBridge::Tick(double now) {
    m_now = now;
    m_shake.Update(now);
}

const SimulatedJavaBridge::ClassDef* SimulatedJavaBridge::FindClass(const std::string& name) const {
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : &it->second;
}

const SimulatedJavaBridge::Member* SimulatedJavaBridge::Match(const std::vector<Member>& members,
                                                              const std::string& name,
                                                              const std::vector<JavaValue>& args) {
    for (const Member& m : members) {
        if (m.name != name || m.parameters.size() != args.size()) continue;
        bool all = true;
        for (size_t i = 0; i < args.size() && all; ++i)
            all = Accepts(m.parameters[i], args[i]);
        if (all) return &m;
    }
    return nullptr;
}

// Numbers each call over the bridge's lifetime so that its record can be found again after others
// were dropped. With 256 kept and 10 dropped, a new call gets number 266; adding it drops one
// more, so its index is 266 - 11 = 255, the last. After 256 nested calls the dropped count is 267,
// above 266, and the error is not stored.
JavaResult SimulatedJavaBridge::Record(JavaCall call, const std::function<JavaResult()>& run) {
    // A member may call back into the bridge, which can drop this record before the run is over.
    const uint64_t number = m_droppedCalls + m_calls.size();
    // Stored before the run, so a call that makes further calls stands ahead of them in the
    // record.
    m_calls.push_back(std::move(call));
    if (m_calls.size() > kRecentCalls) {
        m_calls.pop_front();
        ++m_droppedCalls;
    }
    // Without Java the run is skipped, so neither lookup nor body takes effect, yet the call stays
    // recorded with its error.
    JavaResult result = m_available ? run() : JavaResult::Fail(kNoJava);
    // ClearCalls adds to the dropped count as well, so after a body that clears the record this
    // test fails instead of indexing an empty queue.
    if (number >= m_droppedCalls) m_calls[number - m_droppedCalls].error = result.error;
    return result;
}

JavaResult SimulatedJavaBridge::CallStatic(const std::string& className, const std::string& method,
                                           const std::vector<JavaValue>& args) {
    // The lookup happens inside the recorded run, so a missing class or method is logged as a
    // failed call too.
    return Record({JavaCall::Kind::CallStatic, className, method, args, "", ""}, [&] {
        const ClassDef* c = FindClass(className);
        if (!c) return ClassNotFound(className);
        const Member* m = Match(c->statics, method, args);
        if (!m) {
            return JavaResult::Fail("java.lang.NoSuchMethodError: no static method " + method + "(" +
                                    ArgumentTypes(args) + ") in class " + className);
        }
        return m->body(JavaObject(), args);
    });
}

JavaResult SimulatedJavaBridge::GetStatic(const std::string& className, const std::string& field) {
    return Record({JavaCall::Kind::GetStatic, className, field, {}, "", ""}, [&] {
        const ClassDef* c = FindClass(className);
        if (!c) return ClassNotFound(className);
        auto it = c->fields.find(field);
        if (it == c->fields.end())
            return JavaResult::Fail("java.lang.NoSuchFieldError: no static field " + field + " in class " +
                                    className);
        return JavaResult{it->second, ""};
    });
}

JavaResult SimulatedJavaBridge::New(const std::string& className, const std::vector<JavaValue>& args) {
    return Record({JavaCall::Kind::New, className, "<init>", args, "", ""}, [&] {
        const ClassDef* c = FindClass(className);
        if (!c) return ClassNotFound(className);
        const Member* m = Match(c->constructors, "<init>", args);
        if (!m) {
            return JavaResult::Fail("java.lang.NoSuchMethodError: no constructor " + className + "(" +
                                    ArgumentTypes(args) + ")");
        }
        // Made only after a constructor matched, so a failed lookup uses up no id.
        JavaObject object = MakeObject(className);
        JavaResult result = m->body(object, args);
        // A constructor body need not return the object; on success the new one becomes the value.
        if (result.ok()) result.value = object;
        return result;
    });
}

JavaResult SimulatedJavaBridge::Call(const JavaObject& target, const std::string& method,
                                     const std::vector<JavaValue>& args) {
    JavaValue self(target);
    return Record({JavaCall::Kind::Call, target.className(), method, args, self.ToString(), ""}, [&] {
        if (target.isNull()) return NullPointer("call of " + method + " on a null object");
        const ClassDef* c = FindClass(target.className());
        // An unknown class ends in NoSuchMethodError here, not in ClassNotFoundException as in the
        // other three entry points.
        const Member* m = c ? Match(c->methods, method, args) : nullptr;
        if (!m) {
            return JavaResult::Fail("java.lang.NoSuchMethodError: no method " + method + "(" +
                                    ArgumentTypes(args) + ") in class " + target.className());
        }
        return m->body(target, args);
    });
}

}  // namespace engine::platform
