#include "engine/java/JavaVm.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/services/JavaBridge.h"

// The JVM keeps what it allocates until the process ends and is never shut
// down (it could not be started again), so LeakSanitizer would report its
// memory at exit in every program that starts it, the game and its tests
// alike; this file is in each of them. Only allocations made with the JVM or
// its libraries on the stack are let through.
#if defined(__SANITIZE_ADDRESS__)
#define KELVORA_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVORA_LSAN 1
#endif
#endif

#ifdef KELVORA_LSAN
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjimage.so\nleak:libnio.so\nleak:libnet.so\nleak:libzip.so\n";
}
#endif

namespace engine {

namespace {

std::mutex startMutex;
std::unique_ptr<JavaVm> running;
std::optional<std::string> startFailure;

// The two functions of libjvm.so the engine calls by name (everything else
// goes through the JNI function tables).
struct JvmLibrary {
    jint (*getCreatedJavaVMs)(JavaVM**, jsize, jsize*);
    jint (*createJavaVM)(JavaVM**, void**, void*);
};

// Opens the JDK's libjvm.so; it stays open for the process's life, as the
// JVM does.
JvmLibrary openJvmLibrary() {
    void* library = dlopen(KELVORA_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) {
        throw JavaError(std::string("the JVM library cannot be loaded: ") + dlerror());
    }
    JvmLibrary jvm{};
    jvm.getCreatedJavaVMs = reinterpret_cast<decltype(jvm.getCreatedJavaVMs)>(dlsym(library, "JNI_GetCreatedJavaVMs"));
    jvm.createJavaVM = reinterpret_cast<decltype(jvm.createJavaVM)>(dlsym(library, "JNI_CreateJavaVM"));
    if (jvm.getCreatedJavaVMs == nullptr || jvm.createJavaVM == nullptr) {
        throw JavaError(std::string("the JVM library ") + KELVORA_JVM_LIBRARY + " lacks the JNI start functions");
    }
    return jvm;
}

std::string joined(const std::vector<std::string>& entries) {
    std::string path;
    for (const std::string& entry : entries) path += (path.empty() ? "" : ":") + entry;
    return path;
}

}  // namespace

JavaVm& JavaVm::start(const std::vector<std::string>& classPath) {
    const std::lock_guard<std::mutex> lock(startMutex);
    if (startFailure) throw JavaError(*startFailure);
    if (running) {
        for (const std::string& entry : classPath) {
            if (std::find(running->classPath_.begin(), running->classPath_.end(), entry) == running->classPath_.end()) {
                throw JavaError("the JVM already runs with class path '" + joined(running->classPath_) +
                                "', which lacks '" + entry + "'");
            }
        }
        return *running;
    }

    // On Android there is nothing to start: the JavaVM* comes from the app's
    // process (JNI_OnLoad hands it over when the engine's library is loaded)
    // and would be kept here in place of the one created below; the player
    // activity then fills KelvoraPlayer.currentActivity itself.
    const auto began = std::chrono::steady_clock::now();
    std::string classPathOption = "-Djava.class.path=" + joined(classPath);
    // -Xrs: the game, not the JVM, decides what Ctrl+C and SIGTERM do.
    // -XX:-UsePerfData: no statistics file under /tmp.
    // Serial GC, a small heap and the quick compiler only: the plugin is
    // called rarely and makes little garbage, so fewer JVM threads and less
    // memory matter more than its peak speed (the start takes about 30 ms
    // either way).
    std::vector<std::string> optionTexts = {
        classPathOption, "-Xrs", "-Xmx64m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData"};
    std::vector<JavaVMOption> options;
    for (std::string& text : optionTexts) options.push_back({text.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JvmLibrary jvm{};
    try {
        jvm = openJvmLibrary();
    } catch (const JavaError& e) {
        startFailure = e.what();
        throw;
    }
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jsize existing = 0;
    if (jvm.getCreatedJavaVMs(&vm, 1, &existing) == JNI_OK && existing > 0) {
        startFailure = "a JVM was started in this process outside the engine";
        throw JavaError(*startFailure);
    }
    const jint status = jvm.createJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK) {
        startFailure = "the JVM could not start (JNI error " + std::to_string(status) + ") with class path '" +
                       joined(classPath) + "'";
        throw JavaError(*startFailure);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    running.reset(new JavaVm(vm, classPath, seconds));
    return *running;
}

JNIEnv* JavaVm::env() const {
    JNIEnv* env = nullptr;
    const jint status = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
    if (status == JNI_OK) return env;
    if (status == JNI_EDETACHED &&
        vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        return env;
    }
    throw JavaError("this thread cannot be attached to the JVM");
}

}  // namespace engine
