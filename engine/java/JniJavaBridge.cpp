/*
 * Creates Java objects, reads static fields and calls methods by name for C++, and serves the Java
 * activity's requests for window services. The constructor starts the JVM, looks up reflection
 * ids, binds the natives and makes the activity carrying the bridge's id. An operation then checks
 * its thread, turns a handle into a global reference, finds the method by reflection once per set
 * of argument types, and calls it. The activity's requests bring the id, which a mutex-guarded
 * registry maps to the live bridge. Java exceptions become JavaError, and C++ failures in the
 * natives become Java exceptions.
 */
#include "engine/java/JniJavaBridge.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/java/JavaText.h"
#include "engine/java/JavaVm.h"
#include "engine/java/LocalFrame.h"

namespace engine {

namespace {

constexpr const char* kActivityClass = "org/kelvora/engine/DesktopActivity";
constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC
constexpr jint kFrame = 32;

// The live bridges by the id their activity carries. A plugin's thread may
// post after its bridge is gone; it then finds nothing here.
std::mutex bridgesMutex;
std::unordered_map<jlong, JniJavaBridge*> bridges;
// Guarded by bridgesMutex too. Ids are not reused, so a late post from a closed bridge's activity
// cannot reach a newer bridge.
jlong nextBridgeId = 1;

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// A Java message may hold U+0000; the error's text is read as a C string on
// its way to the log, which would end it there.
std::string withVisibleNul(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\0') {
            out += "\\u0000";
        } else {
            out += c;
        }
    }
    return out;
}

// Only marks the exception as pending: Java sees it once the native returns. An exception that is
// already pending is kept, and if the class is not found, FindClass has left its own error pending
// instead.
void throwIntoJava(JNIEnv* env, const char* exceptionClass, const std::string& message) {
    if (env->ExceptionCheck()) return;
    jclass type = env->FindClass(exceptionClass);
    if (type != nullptr) env->ThrowNew(type, message.c_str());
}

// Runs a window service for the activity's natives on its bridge's own
// thread; failures become Java exceptions, since a C++ exception must never
// cross a Java frame.
template <class Result, class Service>
Result serve(JNIEnv* env, jlong id, Result onFailure, Service service) {
    JniJavaBridge* bridge = nullptr;
    {
        // The lock covers the lookup alone. The service runs without it, because bridgesMutex is
        // not recursive and a service that led to another native on this thread would block on it.
        const std::lock_guard<std::mutex> lock(bridgesMutex);
        const auto it = bridges.find(id);
        if (it != bridges.end()) bridge = it->second;
    }
    // The bridge cannot go away meanwhile: only its own thread destroys it,
    // and that thread is the one running here.
    if (bridge == nullptr) {
        throwIntoJava(env, "java/lang/IllegalStateException", "the game has closed");
    } else if (!bridge->onOwnThread()) {
        throwIntoJava(env, "java/lang/IllegalStateException", "window services only work on the game's main thread");
    } else {
        try {
            return service(bridge->app());
        } catch (const std::exception& e) {
            throwIntoJava(env, "java/lang/RuntimeException", e.what());
        } catch (...) {
            throwIntoJava(env, "java/lang/RuntimeException", "the game's window services failed");
        }
    }
    // Reached only with an exception pending, so Java never sees this value; it just gives the
    // native something to return.
    return onFailure;
}

void JNICALL nativeShowToast(JNIEnv* env, jclass, jlong id, jstring text, jdouble seconds) {
    // serve needs a result type even for a void native, so an int 0 is passed through and dropped.
    serve(env, id, 0, [&](AppServices& app) {
        app.showToast(fromJavaString(env, text), seconds);
        return 0;
    });
}

jboolean JNICALL nativeSetClipboardText(JNIEnv* env, jclass, jlong id, jstring text) {
    return serve<jboolean>(env, id, JNI_FALSE, [&](AppServices& app) {
        return app.setClipboardText(fromJavaString(env, text)) ? JNI_TRUE : JNI_FALSE;
    });
}

jboolean JNICALL nativeOpenUrl(JNIEnv* env, jclass, jlong id, jstring url) {
    return serve<jboolean>(env, id, JNI_FALSE, [&](AppServices& app) {
        return app.openUrl(fromJavaString(env, url)) ? JNI_TRUE : JNI_FALSE;
    });
}

void JNICALL nativeMinimizeWindow(JNIEnv* env, jclass, jlong id) {
    serve(env, id, 0, [](AppServices& app) {
        app.minimizeWindow();
        return 0;
    });
}

void JNICALL nativeQuit(JNIEnv* env, jclass, jlong id) {
    serve(env, id, 0, [](AppServices& app) {
        app.quit();
        return 0;
    });
}

// Safe from any Java thread: it only queues, under the registry's lock so the
// bridge cannot be destroyed halfway.
void JNICALL nativePostCallback(JNIEnv* env, jclass, jlong id, jstring method, jstring argument) {
    try {
        // Both strings are copied out of Java before the lock is taken, which keeps JNI work out
        // of the locked part. A null string arrives as an empty one.
        JavaCallback callback{fromJavaString(env, method), fromJavaString(env, argument)};
        const std::lock_guard<std::mutex> lock(bridgesMutex);
        const auto it = bridges.find(id);
        // For an id that is no longer registered the callback is dropped without an error.
        if (it != bridges.end()) it->second->postCallback(std::move(callback));
    } catch (const std::exception& e) {
        throwIntoJava(env, "java/lang/RuntimeException", e.what());
    }
}

// Maps a name as Class.getName gives it to the letter that invoke switches on: "int" gives 'I'.
// What is not primitive, arrays such as "[I" included, falls through to 'L' and is called as an
// object method.
char typeLetter(const std::string& javaName) {
    static const std::pair<const char*, char> kPrimitives[] = {{"void", 'V'}, {"boolean", 'Z'}, {"byte", 'B'},
                                                               {"char", 'C'}, {"short", 'S'},   {"int", 'I'},
                                                               {"long", 'J'}, {"float", 'F'},   {"double", 'D'}};
    for (const auto& [name, letter] : kPrimitives) {
        if (javaName == name) return letter;
    }
    return 'L';
}

}  // namespace

// What the constructor looks up once and later operations reuse. The three classes are global
// references that releaseAll deletes; method ids are not references and need no release.
// throwableGetMessage is filled last, so when it is set the other ids are set as well, which
// takeException relies on.
struct JniJavaBridge::Reflection {
    jclass classClass = nullptr;   // global
    jclass stringClass = nullptr;  // global
    jclass intClass = nullptr;     // global: int.class
    jmethodID classGetName = nullptr;
    jmethodID classGetMethods = nullptr;
    jmethodID classGetConstructors = nullptr;
    jmethodID classGetField = nullptr;
    jmethodID classIsPrimitive = nullptr;
    jmethodID executableGetName = nullptr;
    jmethodID executableGetParameterTypes = nullptr;
    jmethodID executableGetModifiers = nullptr;
    jmethodID methodGetReturnType = nullptr;
    jmethodID fieldGetType = nullptr;
    jmethodID fieldGetModifiers = nullptr;
    jmethodID throwableGetMessage = nullptr;
};

JniJavaBridge::JniJavaBridge(AppServices& app, const std::vector<std::string>& classPath)
    : app_(app),
      vm_(JavaVm::start(classPath)),
      env_(vm_.env()),
      thread_(std::this_thread::get_id()),
      reflection_(std::make_unique<Reflection>()) {
    {
        const std::lock_guard<std::mutex> lock(bridgesMutex);
        // The id is needed before the bridge is registered, because the activity is built with it.
        // The lock keeps two bridges made at once from getting the same id.
        id_ = nextBridgeId++;
    }
    try {
        LocalFrame frame(env_, kFrame);
        Reflection& r = *reflection_;
        const auto global = [&](const char* name) {
            jclass local = env_->FindClass(name);
            if (local == nullptr) fail(std::string("the JVM lacks ") + name);
            // FindClass returns a local reference that does not outlive its frame, so what is kept
            // in Reflection must be made global.
            return static_cast<jclass>(env_->NewGlobalRef(local));
        };
        const auto method = [&](jclass type, const char* name, const char* signature) {
            jmethodID found = env_->GetMethodID(type, name, signature);
            if (found == nullptr) fail(std::string("the JVM lacks ") + name);
            return found;
        };
        r.classClass = global("java/lang/Class");
        r.stringClass = global("java/lang/String");
        jclass integerClass = env_->FindClass("java/lang/Integer");
        if (integerClass == nullptr) fail("the JVM lacks java.lang.Integer");
        // FindClass cannot find primitive types; int.class is reached through the static field
        // Integer.TYPE.
        jfieldID intType = env_->GetStaticFieldID(integerClass, "TYPE", "Ljava/lang/Class;");
        if (intType == nullptr) fail("the JVM lacks Integer.TYPE");
        r.intClass = static_cast<jclass>(env_->NewGlobalRef(env_->GetStaticObjectField(integerClass, intType)));
        r.classGetName = method(r.classClass, "getName", "()Ljava/lang/String;");
        r.classGetMethods = method(r.classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
        r.classGetConstructors = method(r.classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
        r.classGetField = method(r.classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
        r.classIsPrimitive = method(r.classClass, "isPrimitive", "()Z");
        jclass executable = env_->FindClass("java/lang/reflect/Executable");
        jclass methodClass = env_->FindClass("java/lang/reflect/Method");
        jclass fieldClass = env_->FindClass("java/lang/reflect/Field");
        jclass throwableClass = env_->FindClass("java/lang/Throwable");
        if (!executable || !methodClass || !fieldClass || !throwableClass) fail("the JVM lacks its reflection classes");
        r.executableGetName = method(executable, "getName", "()Ljava/lang/String;");
        r.executableGetParameterTypes = method(executable, "getParameterTypes", "()[Ljava/lang/Class;");
        r.executableGetModifiers = method(executable, "getModifiers", "()I");
        r.methodGetReturnType = method(methodClass, "getReturnType", "()Ljava/lang/Class;");
        r.fieldGetType = method(fieldClass, "getType", "()Ljava/lang/Class;");
        r.fieldGetModifiers = method(fieldClass, "getModifiers", "()I");
        r.throwableGetMessage = method(throwableClass, "getMessage", "()Ljava/lang/String;");

        jclass activityClass = env_->FindClass(kActivityClass);
        if (activityClass == nullptr) fail("the game's Java classes are not on the JVM's class path");
        // Each signature must match its function's parameters after the environment and the class:
        // (JLjava/lang/String;D)V is a jlong, a jstring and a jdouble, returning nothing. The
        // leading J is the bridge's id.
        const JNINativeMethod natives[] = {
            {const_cast<char*>("nativeShowToast"), const_cast<char*>("(JLjava/lang/String;D)V"),
             reinterpret_cast<void*>(&nativeShowToast)},
            {const_cast<char*>("nativeSetClipboardText"), const_cast<char*>("(JLjava/lang/String;)Z"),
             reinterpret_cast<void*>(&nativeSetClipboardText)},
            {const_cast<char*>("nativeOpenUrl"), const_cast<char*>("(JLjava/lang/String;)Z"),
             reinterpret_cast<void*>(&nativeOpenUrl)},
            {const_cast<char*>("nativeMinimizeWindow"), const_cast<char*>("(J)V"),
             reinterpret_cast<void*>(&nativeMinimizeWindow)},
            {const_cast<char*>("nativeQuit"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&nativeQuit)},
            {const_cast<char*>("nativePostCallback"), const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;)V"),
             reinterpret_cast<void*>(&nativePostCallback)},
        };
        // Done before the activity is made, so that its Java code finds the natives bound from the
        // start. A later bridge binds the same functions again.
        if (env_->RegisterNatives(activityClass, natives, std::size(natives)) != JNI_OK) {
            fail("the desktop activity's natives cannot be registered");
        }
        jmethodID makeActivity = method(activityClass, "<init>", "(J)V");
        jobject activity = env_->NewObject(activityClass, makeActivity, id_);
        if (activity == nullptr) fail("the desktop activity cannot be made");
        activity_ = env_->NewGlobalRef(activity);

        jclass player = env_->FindClass("org/kelvora/engine/KelvoraPlayer");
        jfieldID current = player ? env_->GetStaticFieldID(player, "currentActivity", "Ljava/lang/Object;") : nullptr;
        if (current == nullptr) fail("the player class has no currentActivity field");
        // The newest bridge's activity takes the place of an earlier one here; releaseAll allows
        // for that when it clears the field.
        env_->SetStaticObjectField(player, current, activity_);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the global references made so far
        // are released here.
        releaseAll();
        throw;
    }
    const std::lock_guard<std::mutex> lock(bridgesMutex);
    // Registered last: a constructor that failed leaves no dangling pointer in the map. Until this
    // point, a post carrying this id is dropped and a window service is refused.
    bridges[id_] = this;
}

JniJavaBridge::~JniJavaBridge() {
    {
        const std::lock_guard<std::mutex> lock(bridgesMutex);
        // Leaves the registry before anything is released. Taking the lock also waits for a
        // nativePostCallback that is using this bridge, and later ones no longer find it.
        bridges.erase(id_);
    }
    releaseAll();
}

// Makes the calling thread the owner, so it has to be called on the thread that will use the
// bridge from then on. A JNIEnv is valid on one thread only, so env_ and thread_ change together;
// afterwards the former owner fails checkThread.
void JniJavaBridge::adoptThread() {
    env_ = vm_.env();
    thread_ = std::this_thread::get_id();
}

// Serves both the destructor and a constructor that failed halfway, so references may still be
// null. It throws nothing for Java failures: exceptions from close() and from the lookups are
// cleared, and the release goes on.
void JniJavaBridge::releaseAll() {
    JNIEnv* env = nullptr;
    try {
        env = vm_.env();  // the destructor may run on another thread
    } catch (const JavaError&) {
        return;
    }
    // Most JNI functions may not be called while an exception is pending.
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (activity_ != nullptr && env->PushLocalFrame(8) == 0) {
        jclass activityClass = env->FindClass(kActivityClass);
        jmethodID close = activityClass ? env->GetMethodID(activityClass, "close", "()V") : nullptr;
        if (close != nullptr) env->CallVoidMethod(activity_, close);
        if (env->ExceptionCheck()) env->ExceptionClear();
        jclass player = env->FindClass("org/kelvora/engine/KelvoraPlayer");
        jfieldID current = player ? env->GetStaticFieldID(player, "currentActivity", "Ljava/lang/Object;") : nullptr;
        // Clears the field only while it still holds this bridge's activity; a newer bridge may
        // have put its own there.
        if (current != nullptr && env->IsSameObject(env->GetStaticObjectField(player, current), activity_)) {
            env->SetStaticObjectField(player, current, nullptr);
        }
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->PopLocalFrame(nullptr);
    }
    for (auto& [id, h] : handles_) env->DeleteGlobalRef(h.ref);
    handles_.clear();
    for (jclass c : classes_) env->DeleteGlobalRef(c);
    classes_.clear();
    classesByName_.clear();
    // The cached methods are keyed by index into classes_ and their ids hold only while the
    // classes stay loaded, so they go together with the classes.
    methods_.clear();
    for (jobject ref : {static_cast<jobject>(reflection_->classClass), static_cast<jobject>(reflection_->stringClass),
                        static_cast<jobject>(reflection_->intClass), activity_}) {
        if (ref != nullptr) env->DeleteGlobalRef(ref);
    }
    *reflection_ = Reflection{};
    activity_ = nullptr;
}

// ----- the bridge's operations --------------------------------------------------------

JavaObject JniJavaBridge::openClass(std::string_view className) {
    checkThread(className);
    LocalFrame frame(env_, kFrame);
    // The handle refers to the Class object itself, so its type is java.lang.Class: a call on it
    // reaches the methods of Class, not the static methods of the class it names.
    return keep(classes_[findClass(className)], true);
}

// Reads a public static field through java.lang.reflect.Field, which reveals the field's type and
// modifiers without the caller giving a JNI signature. A field holding null gives an empty
// JavaObject, while a missing, non-static or primitive field throws.
JavaObject JniJavaBridge::getStaticObject(JavaObject javaClass, std::string_view field) {
    checkThread(field);
    const Handle& h = handle(javaClass, field);
    if (!h.isClass) throw JavaError("Java field " + quoted(field) + " read from an object handle, not a class handle");
    LocalFrame frame(env_, kFrame);
    const Reflection& r = *reflection_;
    auto type = static_cast<jclass>(h.ref);
    const std::string where = "Java field " + quoted(className(type) + "." + std::string(field));
    jobject reflected = env_->CallObjectMethod(type, r.classGetField, toJavaString(env_, field));
    if (env_->ExceptionCheck()) fail(where + " is not a public field");
    const jint modifiers = env_->CallIntMethod(reflected, r.fieldGetModifiers);
    check(where);
    auto fieldType = static_cast<jclass>(env_->CallObjectMethod(reflected, r.fieldGetType));
    check(where);
    // Checked before the read, because GetStaticObjectField must not be given the id of an
    // instance field. For example, public static final is 0x19, and 0x19 & 0x08 is not zero.
    if ((modifiers & kStatic) == 0) throw JavaError(where + " is not static");
    const bool primitive = env_->CallBooleanMethod(fieldType, r.classIsPrimitive);
    check(where);
    // GetStaticObjectField reads references only; an int field would need a different JNI call.
    if (primitive) throw JavaError(where + " does not hold an object");
    jobject value = env_->GetStaticObjectField(type, env_->FromReflectedField(reflected));
    if (env_->ExceptionCheck()) fail(where + " cannot be read");
    return keep(value, false);
}

void JniJavaBridge::releaseClass(JavaObject javaClass) {
    checkThread("releaseClass");
    const auto it = handles_.find(javaClass.id);
    if (it == handles_.end() || !it->second.isClass) throw JavaError("released a Java class handle that is not open");
    env_->DeleteGlobalRef(it->second.ref);
    // Only the handle goes. The class's entry in classes_ stays, so type indices held by other
    // handles and by cached method keys remain valid.
    handles_.erase(it);
}

JavaObject JniJavaBridge::newObject(std::string_view className, const JavaArgs& args) {
    checkThread(className);
    LocalFrame frame(env_, kFrame);
    const std::size_t type = findClass(className);
    const Method& made = findMethod(type, "<init>", args);
    std::vector<jvalue> values = javaArguments(args);
    jobject object = env_->NewObjectA(classes_[type], made.id, values.data());
    // With no context given, the error's text is the Java exception alone, such as one thrown by
    // the constructor itself.
    if (env_->ExceptionCheck() || object == nullptr) fail();
    return keep(object, false);
}

void JniJavaBridge::call(JavaObject target, std::string_view method, const JavaArgs& args) {
    checkThread(method);
    LocalFrame frame(env_, kFrame);
    // Accepts any result type and drops the result. A returned object is not kept, so the caller
    // gets no handle to it.
    invoke(
        target, method, args, [](const Method&) { return true; }, "");
}

std::string JniJavaBridge::callString(JavaObject target, std::string_view method, const JavaArgs& args) {
    checkThread(method);
    LocalFrame frame(env_, kFrame);
    const jvalue result = invoke(
        target, method, args, [](const Method& m) { return m.resultType == "java.lang.String"; }, "a String");
    // A null String from Java comes back as an empty string. The text is copied here, while the
    // frame that holds the local reference is still open.
    return fromJavaString(env_, static_cast<jstring>(result.l));
}

bool JniJavaBridge::callBool(JavaObject target, std::string_view method, const JavaArgs& args) {
    checkThread(method);
    LocalFrame frame(env_, kFrame);
    const jvalue result = invoke(
        target, method, args, [](const Method& m) { return m.result == 'Z'; }, "a boolean");
    return result.z == JNI_TRUE;
}

// ----- calls --------------------------------------------------------------------------

jvalue JniJavaBridge::invoke(JavaObject target, std::string_view method, const JavaArgs& args,
                             bool (*wanted)(const Method&), const char* wantedName) {
    // Finds the method on the object's own class, not on a type the caller expects, so public
    // methods of subclasses can be reached too.
    const Handle& h = handle(target, method);
    const Method& m = findMethod(h.type, method, args);
    // Tested before the call, so a method with the wrong result type is refused without having
    // run.
    if (!wanted(m)) {
        throw JavaError("Java method " + quoted(className(classes_[h.type]) + "." + std::string(method)) + " returns " +
                        m.resultType + ", not " + wantedName);
    }
    std::vector<jvalue> values = javaArguments(args);
    const jvalue* a = values.data();
    jvalue result{};
    // JNI has a separate call function for each kind of result, and using the wrong one is
    // undefined. m.result comes from the method's reflected return type, so the two agree.
    switch (m.result) {
        case 'V':
            env_->CallVoidMethodA(h.ref, m.id, a);
            break;
        case 'Z':
            result.z = env_->CallBooleanMethodA(h.ref, m.id, a);
            break;
        case 'B':
            result.b = env_->CallByteMethodA(h.ref, m.id, a);
            break;
        case 'C':
            result.c = env_->CallCharMethodA(h.ref, m.id, a);
            break;
        case 'S':
            result.s = env_->CallShortMethodA(h.ref, m.id, a);
            break;
        case 'I':
            result.i = env_->CallIntMethodA(h.ref, m.id, a);
            break;
        case 'J':
            result.j = env_->CallLongMethodA(h.ref, m.id, a);
            break;
        case 'F':
            result.f = env_->CallFloatMethodA(h.ref, m.id, a);
            break;
        case 'D':
            result.d = env_->CallDoubleMethodA(h.ref, m.id, a);
            break;
        default:
            result.l = env_->CallObjectMethodA(h.ref, m.id, a);
            break;
    }
    if (env_->ExceptionCheck()) fail();
    return result;
}

std::vector<jvalue> JniJavaBridge::javaArguments(const JavaArgs& args) {
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const auto* text = std::get_if<std::string>(&args[i])) {
            // A local reference, released with the caller's frame; the values must therefore be
            // used before that frame closes.
            values[i].l = toJavaString(env_, *text);
        } else if (const auto* number = std::get_if<std::int32_t>(&args[i])) {
            values[i].i = *number;
        } else {
            const JavaObject object = std::get<JavaObject>(args[i]);
            // An empty JavaObject is passed as Java null; a handle that was released throws
            // instead.
            values[i].l = object ? handle(object, "argument").ref : nullptr;
        }
    }
    return values;
}

// ----- lookups ------------------------------------------------------------------------

const JniJavaBridge::Method& JniJavaBridge::findMethod(std::size_t type, std::string_view name, const JavaArgs& args) {
    // The key names the class, the method and each argument's type, so one
    // lookup serves every later call with arguments of the same types.
    std::string key = std::to_string(type);
    // With type 3, method "show" and the arguments "hi", 5 and null, the key becomes
    // "3:show,s,i,n"; an object whose class has index 7 adds ",7". Null has its own mark because
    // it fits any parameter that is not primitive.
    key += ':';
    key += name;
    for (const JavaValue& arg : args) {
        if (std::holds_alternative<std::string>(arg)) {
            key += ",s";
        } else if (std::holds_alternative<std::int32_t>(arg)) {
            key += ",i";
        } else if (const JavaObject object = std::get<JavaObject>(arg); !object) {
            key += ",n";
        } else {
            key += "," + std::to_string(handle(object, name).type);
        }
    }
    const auto found = methods_.find(key);
    if (found != methods_.end()) return found->second;
    // lookUp runs before anything is inserted, so a failed search is not cached and the next call
    // searches again.
    return methods_.emplace(std::move(key), lookUp(type, name, args)).first->second;
}

// Walks the public constructors or methods that reflection lists, inherited methods included, and
// takes the first one whose name, parameter count and parameter types fit. Overloads are not
// ranked against each other, so when several fit, the order of Java's array decides.
JniJavaBridge::Method JniJavaBridge::lookUp(std::size_t type, std::string_view name, const JavaArgs& args) {
    const Reflection& r = *reflection_;
    const bool constructor = name == "<init>";
    jclass owner = classes_[type];
    const std::string ownerName = className(owner);
    const std::string what = constructor ? "Java class " + quoted(ownerName) + " has no public constructor taking (" +
                                               describeArguments(args) + ")"
                                         : "Java class " + quoted(ownerName) + " has no public method " + quoted(name) +
                                               " taking (" + describeArguments(args) + ")";
    auto candidates = static_cast<jobjectArray>(
        env_->CallObjectMethod(owner, constructor ? r.classGetConstructors : r.classGetMethods));
    if (env_->ExceptionCheck()) fail(what);
    const jsize count = env_->GetArrayLength(candidates);
    for (jsize i = 0; i < count; ++i) {
        // A frame for each candidate keeps the local references of a long method list from piling
        // up. The method id found is not a reference and outlives the frame.
        LocalFrame frame(env_, 16);
        jobject candidate = env_->GetObjectArrayElement(candidates, i);
        if (!constructor) {
            auto candidateName = static_cast<jstring>(env_->CallObjectMethod(candidate, r.executableGetName));
            check(what);
            if (fromJavaString(env_, candidateName) != name) continue;
            const jint modifiers = env_->CallIntMethod(candidate, r.executableGetModifiers);
            check(what);
            // invoke uses the instance call functions, which do not take the id of a static
            // method.
            if ((modifiers & kStatic) != 0) continue;
        }
        auto parameters = static_cast<jobjectArray>(env_->CallObjectMethod(candidate, r.executableGetParameterTypes));
        if (env_->ExceptionCheck()) fail(what);
        if (env_->GetArrayLength(parameters) != static_cast<jsize>(args.size())) continue;
        bool fits = true;
        for (std::size_t k = 0; fits && k < args.size(); ++k) {
            fits =
                accepts(static_cast<jclass>(env_->GetObjectArrayElement(parameters, static_cast<jsize>(k))), args[k]);
        }
        if (!fits) continue;
        // A constructor keeps the 'V' and "void" set here: newObject uses only the id.
        Method method{env_->FromReflectedMethod(candidate), 'V', "void"};
        if (!constructor) {
            auto resultType = static_cast<jclass>(env_->CallObjectMethod(candidate, r.methodGetReturnType));
            check(what);
            method.resultType = className(resultType);
            method.result = typeLetter(method.resultType);
        }
        if (env_->ExceptionCheck() || method.id == nullptr) fail(what);
        return method;
    }
    throw JavaError(what);
}

// A string fits String and its supertypes, such as Object. An integer fits exactly int, with no
// widening to long and no boxing to Integer. An object fits the supertypes of its actual class.
bool JniJavaBridge::accepts(jclass parameterType, const JavaValue& arg) {
    const Reflection& r = *reflection_;
    if (std::holds_alternative<std::string>(arg)) return env_->IsAssignableFrom(r.stringClass, parameterType);
    if (std::holds_alternative<std::int32_t>(arg)) return env_->IsSameObject(r.intClass, parameterType);
    const JavaObject object = std::get<JavaObject>(arg);
    if (!object) {
        const bool primitive = env_->CallBooleanMethod(parameterType, r.classIsPrimitive);
        check("a parameter's type cannot be read");
        // Null carries no type, so every reference parameter takes it.
        return !primitive;
    }
    return env_->IsAssignableFrom(classes_[handle(object, "argument").type], parameterType);
}

std::string JniJavaBridge::describeArguments(const JavaArgs& args) {
    std::string text;
    for (const JavaValue& arg : args) {
        if (!text.empty()) text += ", ";
        if (std::holds_alternative<std::string>(arg)) {
            text += "String";
        } else if (std::holds_alternative<std::int32_t>(arg)) {
            text += "int";
        } else if (const JavaObject object = std::get<JavaObject>(arg); !object) {
            text += "null";
        } else {
            text += className(classes_[handle(object, "argument").type]);
        }
    }
    return text;
}

// Returns the class's index in classes_. JNI wants slashes, so "a.b.C" is looked up as "a/b/C".
// The cache key is the name as given; both spellings get an entry of their own, but classIndex
// leads them to the same index.
std::size_t JniJavaBridge::findClass(std::string_view name) {
    const std::string key(name);
    const auto cached = classesByName_.find(key);
    if (cached != classesByName_.end()) return cached->second;
    std::string jniName = key;
    std::replace(jniName.begin(), jniName.end(), '.', '/');
    jclass found = env_->FindClass(jniName.c_str());
    if (found == nullptr || env_->ExceptionCheck()) fail("Java class " + quoted(name) + " not found");
    const std::size_t index = classIndex(found);
    classesByName_.emplace(key, index);
    return index;
}

std::size_t JniJavaBridge::classIndex(jclass local) {
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        // Two references to one class can have different values, so IsSameObject compares them,
        // not ==.
        if (env_->IsSameObject(classes_[i], local)) return i;
    }
    // The global reference keeps the class loaded, and with it the method ids cached for it.
    // Entries are only appended until releaseAll, so an index keeps its meaning.
    classes_.push_back(static_cast<jclass>(env_->NewGlobalRef(local)));
    return classes_.size() - 1;
}

// Turns a local reference into a handle that lasts beyond the current frame, recording the
// object's actual class for later lookups. Each call makes a new handle with a new number, even
// for an object that already has one. Null gives an empty JavaObject and takes no number.
JavaObject JniJavaBridge::keep(jobject object, bool isClass) {
    if (object == nullptr) return {};
    const std::size_t type = classIndex(env_->GetObjectClass(object));
    const JavaObject made{nextHandle_++};
    handles_.emplace(made.id, Handle{env_->NewGlobalRef(object), type, isClass});
    return made;
}

// Tells a null object from a released or unknown handle, so that the error says which it was. The
// text passed as what only names the operation.
const JniJavaBridge::Handle& JniJavaBridge::handle(JavaObject object, std::string_view what) const {
    if (!object) throw JavaError("Java call " + quoted(what) + " on a null object");
    const auto it = handles_.find(object.id);
    if (it == handles_.end()) {
        throw JavaError("Java call " + quoted(what) + " on a handle that is released or unknown (" +
                        std::to_string(object.id) + ")");
    }
    return it->second;
}

// Comes first in every operation, before env_ is touched, because env_ may be used only on the
// thread it belongs to.
void JniJavaBridge::checkThread(std::string_view what) const {
    if (!onOwnThread()) throw JavaError("Java call " + quoted(what) + " off the thread that made the bridge");
}

// Also used to build error texts, so a failure of getName gives a general phrase and leaves no
// exception pending.
std::string JniJavaBridge::className(jclass type) {
    jobject name = env_->CallObjectMethod(type, reflection_->classGetName);
    if (env_->ExceptionCheck()) {
        env_->ExceptionClear();
        return "a Java class";
    }
    std::string text = fromJavaString(env_, static_cast<jstring>(name));
    env_->DeleteLocalRef(name);
    return text;
}

// Clears the pending exception and describes it as its class name, with ": " and the message if it
// has one. With nothing pending it returns an empty string, by which fail knows that Java gave no
// reason.
std::string JniJavaBridge::takeException() {
    jthrowable thrown = env_->ExceptionOccurred();
    if (thrown == nullptr) return {};
    // Must precede the calls below, which run Java code and may not start with an exception
    // pending. The local reference in thrown keeps the exception reachable.
    env_->ExceptionClear();
    // During the constructor's first lookups there is no getMessage or getName id to call yet.
    if (reflection_->throwableGetMessage == nullptr) {
        env_->DeleteLocalRef(thrown);
        return "a Java exception";
    }
    jclass type = env_->GetObjectClass(thrown);
    std::string text = className(type);
    auto message = static_cast<jstring>(env_->CallObjectMethod(thrown, reflection_->throwableGetMessage));
    if (env_->ExceptionCheck()) {
        // If getMessage itself throws, that second exception is dropped and the class name alone
        // is reported.
        env_->ExceptionClear();
    } else if (message != nullptr) {
        text += ": " + withVisibleNul(fromJavaString(env_, message));
    }
    env_->DeleteLocalRef(message);
    env_->DeleteLocalRef(type);
    env_->DeleteLocalRef(thrown);
    return text;
}

void JniJavaBridge::check(const std::string& context) {
    if (env_->ExceptionCheck()) fail(context);
}

// Always throws, so code after a call to it may rely on the tested condition. The Java exception
// follows the context in brackets: "Java class 'a.B' not found (java.lang.NoClassDefFoundError:
// a/B)".
void JniJavaBridge::fail(const std::string& context) {
    const std::string exception = takeException();
    if (context.empty()) throw JavaError(exception.empty() ? "a Java call failed" : exception);
    throw JavaError(exception.empty() ? context : context + " (" + exception + ")");
}

}  // namespace engine
