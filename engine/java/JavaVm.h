// The process's one Java virtual machine, shared by every Java bridge.
//
// A JVM can be created only once in a process, and never again once it is
// destroyed, so it is started on first use and lives until the process ends.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace engine {

class JavaVm {
public:
    // The running JVM, started on the first call with this class path.
    // Throws JavaError when it cannot start, and again on every later call
    // (a failed start cannot be retried), or when a later caller needs class
    // path entries the running JVM was not started with.
    static JavaVm& start(const std::vector<std::string>& classPath);

    // The calling thread's environment; a thread that is not attached yet is
    // attached as a daemon, so it never holds the JVM up.
    JNIEnv* env() const;
    JavaVM* vm() const { return vm_; }
    // How long the start took, in seconds.
    double startSeconds() const { return startSeconds_; }

    JavaVm(const JavaVm&) = delete;
    JavaVm& operator=(const JavaVm&) = delete;

private:
    JavaVm(JavaVM* vm, std::vector<std::string> classPath, double startSeconds)
        : vm_(vm), classPath_(std::move(classPath)), startSeconds_(startSeconds) {}

    JavaVM* vm_;
    std::vector<std::string> classPath_;
    double startSeconds_;
};

}  // namespace engine
