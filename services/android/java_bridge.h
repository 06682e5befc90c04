// java_bridge.h: simulated Java interop: classes named by text, objects, the current activity
// and messages from Java to named scene objects. Classes exist only in the android profile.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace services::android {

class JavaObject;
using JavaObjectPtr = std::shared_ptr<JavaObject>;
// A Java value: null, boolean, int, long, float, double, String or an object.
using JValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double,
                            std::string, JavaObjectPtr>;
using JArgs = std::vector<JValue>;

// A Java exception reaching native code; what() is "<exception class>: <message>".
class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClass, const std::string& message)
      : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
  const std::string& javaClass() const { return javaClass_; }

 private:
  std::string javaClass_;
};

// An instance: its class name and instance methods.
class JavaObject {
 public:
  using Method = std::function<JValue(JavaObject& self, const JArgs& args)>;
  explicit JavaObject(std::string className) : className_(std::move(className)) {}
  const std::string& className() const { return className_; }
  void Define(const std::string& method, Method fn) { methods_[method] = std::move(fn); }
  // Throws java.lang.NoSuchMethodError for an unknown method.
  JValue Call(const std::string& method, const JArgs& args);

 private:
  std::string className_;
  std::map<std::string, Method> methods_;
};

// A class: static methods and static fields (fields are read through getters).
struct JavaClassDef {
  using StaticMethod = std::function<JValue(const JArgs& args)>;
  std::map<std::string, StaticMethod> staticMethods;
  std::map<std::string, std::function<JValue()>> staticFields;
};

// The simulated app's package.
inline constexpr const char* kPackageName = "com.veltodev.deskpick";
// The player class whose static field "currentActivity" is the running activity.
inline constexpr const char* kPlayerClass = "org.deskpick.engine.DeskpickPlayer";

class JavaRuntime {
 public:
  // Adds or replaces a class (android profile only; elsewhere no class is ever found).
  static void RegisterClass(const std::string& name, JavaClassDef def);
  static void UnregisterClass(const std::string& name);
  static bool HasClass(const std::string& name);

  // Throw java.lang.ClassNotFoundException, java.lang.NoSuchMethodError /
  // java.lang.NoSuchFieldError, or whatever the method throws.
  static JValue CallStatic(const std::string& cls, const std::string& method, const JArgs& args);
  static JValue GetStatic(const std::string& cls, const std::string& field);

  // The activity object (class "android.app.Activity"); null outside the android profile.
  static JavaObjectPtr CurrentActivity();
};

// Converts a Java result to a native type; java.lang.ClassCastException on a mismatch.
template <class R>
R JavaCast(const JValue& v) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (std::holds_alternative<std::monostate>(v)) return {};  // a null String
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    throw JavaException("java.lang.ClassCastException", "not a java.lang.String");
  } else {
    if (auto* r = std::get_if<R>(&v)) return *r;
    throw JavaException("java.lang.ClassCastException", "unexpected result type");
  }
}

// A handle to a Java class by name. Making it never fails; calls throw when the class or the
// method is missing.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  template <class R = void, class... A>
  R CallStatic(const std::string& method, A&&... args) const {
    return JavaCast<R>(JavaRuntime::CallStatic(name_, method, JArgs{JValue(args)...}));
  }
  template <class R>
  R GetStatic(const std::string& field) const {
    return JavaCast<R>(JavaRuntime::GetStatic(name_, field));
  }

 private:
  std::string name_;
};

// Delivers a message from the Java side to the named active scene object, as the engine's
// message route does: every component method bound under `method` gets `arg`.
// False (with a warning) when no such object is loaded or none of its components has it.
bool SendMessageToObject(const std::string& objectName, const std::string& method,
                         const std::string& arg);

}  // namespace services::android
