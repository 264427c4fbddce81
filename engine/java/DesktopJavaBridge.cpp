#include "engine/java/DesktopJavaBridge.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#ifdef KELVORA_HAVE_JAVA
#include "engine/java/JavaVm.h"
#include "engine/java/JniJavaBridge.h"
#include "engine/services/InstalledFiles.h"
#endif

namespace engine {

#ifdef KELVORA_HAVE_JAVA
namespace {

// Where the install puts the game's jar, in the installed data folder.
constexpr const char* kInstalledJar = "java/kelvora.jar";

// Runs on the deferred bridge's worker thread, which ends once the bridge is
// made: a thread that ends attached to the JVM keeps its Java thread object
// alive for ever, so it leaves detached whether or not the bridge was made.
std::unique_ptr<JavaBridge> startJniBridge(AppServices& app, const std::vector<std::string>& classPath) {
    struct Detach {
        const std::vector<std::string>& classPath;
        ~Detach() {
            try {
                JavaVm::start(classPath).vm()->DetachCurrentThread();
            } catch (const JavaError&) {
                // The JVM never started: nothing is attached.
            }
        }
    } detach{classPath};
    return std::make_unique<JniJavaBridge>(app, classPath);
}

}  // namespace
#endif

std::vector<std::string> desktopJavaClassPath() {
#ifdef KELVORA_HAVE_JAVA
    const char* fromEnvironment = std::getenv("KELVORA_JAVA_CLASSPATH");
    if (fromEnvironment == nullptr || *fromEnvironment == '\0') {
        const std::filesystem::path installed = installedDataFolder();
        return {installed.empty() ? std::string(KELVORA_JAVA_CLASSPATH) : (installed / kInstalledJar).string()};
    }
    std::vector<std::string> entries;
    std::string entry;
    for (const char* c = fromEnvironment;; ++c) {
        if (*c == ':' || *c == '\0') {
            if (!entry.empty()) entries.push_back(entry);
            entry.clear();
            if (*c == '\0') break;
        } else {
            entry += *c;
        }
    }
    return entries;
#else
    return {};
#endif
}

std::unique_ptr<DeferredJavaBridge> makeDesktopJavaBridge(AppServices& app, Log& log,
                                                          const std::vector<std::string>& extraClassPath) {
#ifdef KELVORA_HAVE_JAVA
    std::vector<std::string> classPath = desktopJavaClassPath();
    classPath.insert(classPath.end(), extraClassPath.begin(), extraClassPath.end());
    return std::make_unique<DeferredJavaBridge>(
        log, [&app, classPath = std::move(classPath)] { return startJniBridge(app, classPath); });
#else
    (void)app;
    (void)extraClassPath;
    return std::make_unique<DeferredJavaBridge>(
        log, []() -> std::unique_ptr<JavaBridge> { throw JavaError("this build has no JDK"); });
#endif
}

}  // namespace engine
