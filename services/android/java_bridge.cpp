// java_bridge.cpp: the simulated class table, the activity and the message route to the scene.
#include "services/android/java_bridge.h"

#include <filesystem>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/world.h"
#include "services/android/android_runtime.h"
#include "services/android/cv_core_utils_java.h"
#include "services/stores.h"

namespace services::android {
namespace {

// Simulates enough of Java for native code to look up classes by name, call their static methods,
// read static fields and pass objects around. The classes and the activity live in one per-run
// table, which JavaClasses must create before other calls reach it. Lookups first check that the
// bridge is available, then fill in the built-in classes once, then search the table; failures
// surface as JavaException carrying a Java class name. Messages going the other way, to scene
// objects, bypass the table and report failure by returning false.
JavaObjectPtr MakeFile(const std::string& path) {
  auto file = std::make_shared<JavaObject>("java.io.File");
  file->Define("getCanonicalPath", [path](JavaObject&, const JArgs&) -> JValue {
    std::error_code ec;
    auto canon = std::filesystem::weakly_canonical(path, ec);
    if (ec) throw JavaException("java.io.IOException", ec.message());
    return canon.string();
  });
  file->Define("getAbsolutePath", [path](JavaObject&, const JArgs&) -> JValue { return path; });
  return file;
}

JavaObjectPtr MakeActivity() {
  auto activity = std::make_shared<JavaObject>("android.app.Activity");
  activity->Define("getFilesDir",
                   [](JavaObject&, const JArgs&) -> JValue { return MakeFile(FilesDir()); });
  activity->Define("getPackageName",
                   [](JavaObject&, const JArgs&) -> JValue { return std::string(kPackageName); });
  return activity;
}

struct Table {
  std::map<std::string, JavaClassDef> classes;
  JavaObjectPtr activity;
  bool builtins = false;
};

Table& table() {
  return engine::PerRun<Table>();
}

// Runs before every table change as well as before lookups. The flag stays set, so a built-in that
// was unregistered does not come back, and one that was replaced keeps its replacement.
void EnsureBuiltins() {
  Table& t = table();
  if (t.builtins) return;
  t.builtins = true;
  JavaClassDef player;
  // The getter asks for the activity at each read, so filling the table does not create one.
  player.staticFields["currentActivity"] = []() -> JValue {
    return JavaRuntime::CurrentActivity();
  };
  t.classes.emplace(kPlayerClass, std::move(player));
  t.classes.emplace(CoreUtilsJava::kClassName, CoreUtilsJava::ClassDef());
}

// The browser build answers the player and utility classes itself (its share sheet, alerts and
// packaged files are real), so the bridge is there on Android and on the web.
bool BridgeAvailable() {
  return Available() || engine::Application::platform() == engine::RuntimePlatform::Web;
}

// The reference points into the map and is good only until that entry is erased or replaced. An
// unavailable bridge and an unknown name end in the same exception.
const JavaClassDef& FindClass(const std::string& cls) {
  if (BridgeAvailable()) {
    EnsureBuiltins();
    auto it = table().classes.find(cls);
    if (it != table().classes.end()) return it->second;
  }
  throw JavaException("java.lang.ClassNotFoundException", cls);
}

}  // namespace

JValue JavaObject::Call(const std::string& method, const JArgs& args) {
  auto it = methods_.find(method);
  if (it == methods_.end())
    throw JavaException("java.lang.NoSuchMethodError", className_ + "." + method);
  return it->second(*this, args);
}

// Registration does not check the bridge: off Android and the web the entry is stored, but
// HasClass and FindClass still do not see it.
void JavaRuntime::RegisterClass(const std::string& name, JavaClassDef def) {
  EnsureBuiltins();
  table().classes[name] = std::move(def);
}

void JavaRuntime::UnregisterClass(const std::string& name) {
  EnsureBuiltins();
  table().classes.erase(name);
}

bool JavaRuntime::HasClass(const std::string& name) {
  if (!BridgeAvailable()) return false;
  EnsureBuiltins();
  return table().classes.count(name) > 0;
}

JValue JavaRuntime::CallStatic(const std::string& cls, const std::string& method,
                               const JArgs& args) {
  const JavaClassDef& def = FindClass(cls);
  auto it = def.staticMethods.find(method);
  if (it == def.staticMethods.end())
    throw JavaException("java.lang.NoSuchMethodError", cls + "." + method);
  auto fn = it->second;  // the call may re-register classes
  return fn(args);
}

JValue JavaRuntime::GetStatic(const std::string& cls, const std::string& field) {
  const JavaClassDef& def = FindClass(cls);
  auto it = def.staticFields.find(field);
  if (it == def.staticFields.end())
    throw JavaException("java.lang.NoSuchFieldError", cls + "." + field);
  // Copied so the getter survives its own class being replaced or removed while it runs.
  auto fn = it->second;
  return fn();
}

JavaObjectPtr JavaRuntime::CurrentActivity() {
  if (!BridgeAvailable()) return nullptr;
  // Created on first request and then kept, so callers in one run share the same object.
  if (!table().activity) table().activity = MakeActivity();
  return table().activity;
}

bool SendMessageToObject(const std::string& objectName, const std::string& method,
                         const std::string& arg) {
  auto* world = engine::World::TryGet();
  // With no world loaded, the lookup counts as an object that was not found.
  engine::GameObject* obj = world ? world->FindByName(objectName) : nullptr;
  if (!obj) {
    engine::Debug::LogWarning("SendMessage: object " + objectName + " not found!");
    return false;
  }
  if (!obj->SendMessage(method, arg)) {
    engine::Debug::LogWarning("SendMessage: " + objectName + " has no receiver for " + method +
                              "!");
    return false;
  }
  return true;
}

}  // namespace services::android

// Stores go in reverse order, so this one, made first, outlasts those that register classes in it.
void services::stores::JavaClasses(engine::Context& c) {
  c.Make<services::android::Table>();
}
