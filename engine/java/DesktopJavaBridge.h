// The Java bridge of the desktop program, made on a worker thread once the
// owner calls begin() (DeferredJavaBridge): the JNI bridge over the game's
// own Java classes when the build found a JDK; otherwise, or when the JVM
// cannot start, every call fails with a clear error after one warning.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AppServices.h"
#include "engine/services/DeferredJavaBridge.h"
#include "engine/services/JavaBridge.h"

namespace engine {

// The plugin's requests go to `app`; the warning, if any, to `log` (at the
// first operation after the JVM failed to start, or when the bridge goes).
// Both must outlive the bridge.
// extraClassPath is added after the game's own class path (tests put their
// own classes there).
std::unique_ptr<DeferredJavaBridge> makeDesktopJavaBridge(AppServices& app, Log& log,
                                                          const std::vector<std::string>& extraClassPath = {});

// Where the game's Java classes are: the entries of $KELVORA_JAVA_CLASSPATH
// (separated by ':') when it is set, else the installed jar (java/kelvora.jar
// in the installed data folder, engine/services/InstalledFiles.h), else the
// jar as built. Empty when the build has no Java.
std::vector<std::string> desktopJavaClassPath();

}  // namespace engine
