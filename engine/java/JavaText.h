// Texts across JNI: the engine's UTF-8 to and from Java strings.
//
// Java strings are UTF-16; going through UTF-16 (not JNI's "modified UTF-8")
// keeps characters outside the basic plane, such as emoji, intact. Bytes that
// are not UTF-8 become U+FFFD.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace engine {

// A new local reference; throws JavaError when the JVM is out of memory.
jstring toJavaString(JNIEnv* env, std::string_view text);
// A null string reads as empty.
std::string fromJavaString(JNIEnv* env, jstring text);

}  // namespace engine
