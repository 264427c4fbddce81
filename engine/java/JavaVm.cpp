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
    // The rest sizes the JVM for the plugin, which is called a few times a
    // minute, holds a handful of objects and loads about 650 classes: no
    // compiler (-Xint, so no compiler threads and next to no code cache,
    // capped at 4 MB), a 4 MB heap with a 1 MB young generation that may grow
    // to 16 MB, the serial collector (one GC thread), and no class data
    // sharing: the shared archive maps about 12 MB to save some 30 ms of a
    // start (65 ms without it) that happens on a worker thread after the
    // first frame.
    // Together these take the JVM's share of the game's peak memory from
    // about 31 MB to under 25 MB (bench/startup_figures.sh).
    std::vector<std::string> optionTexts = {
        classPathOption, "-Xrs",    "-XX:-UsePerfData", "-Xint",      "-XX:ReservedCodeCacheSize=4m", "-Xms4m",
        "-Xmn1m",        "-Xmx16m", "-XX:+UseSerialGC", "-Xshare:off"};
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
