/*
 * Connects the game to a JVM when built with JNI. Loading the library captures the JVM and
 * installs a side that looks up the Java class and method anew for each call. In the other
 * direction, the exported functions convert Java text and pass it to the shared entry points.
 * Without JNI there is only a factory that returns null.
 */
#include "GameScene/JavaBridge.h"

#if SPROUT_HAVE_JNI
#include "GameScene/JavaBridgeJni.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {
constexpr const char* kBridgeClass = "valmora/kestrin/pirovel360/SmS";

// Null until JNI_OnLoad runs; makeJniPlatformSide() takes that to mean that no JVM loaded the
// game.
JavaVM*& capturedVM() {
    static JavaVM* vm = nullptr;
    return vm;
}

// True when a Java exception was pending; it is cleared so that the JVM can go on.
bool clearException(JNIEnv* env) {
    // Few JNI functions may be called while an exception is pending, so failure paths clear it
    // before they go on.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}
}  // namespace

JavaVM* JniPlatformSide::javaVM() {
    return capturedVM();
}

std::unique_ptr<PlatformSide> makeJniPlatformSide() {
    if (!capturedVM()) return nullptr;
    return std::make_unique<JniPlatformSide>(capturedVM());
}

JNIEnv* JniPlatformSide::env() {
    void* env = nullptr;
    // The result belongs to the calling thread and must not be stored for use on another one.
    jint got = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_EDETACHED && vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    // `got` still holds JNI_EDETACHED after a successful attach, so that value has to pass here;
    // other errors, such as an unsupported version, give null.
    if (got != JNI_OK && got != JNI_EDETACHED) return nullptr;
    return static_cast<JNIEnv*>(env);
}

bool JniPlatformSide::invoke(const std::string& method, const std::string& signature,
                             const std::vector<int>& args) {
    JNIEnv* e = env();
    if (!e) {
        Log::line("Java call %s: no Java environment on this thread", method.c_str());
        return false;
    }
    jclass cls = e->FindClass(kBridgeClass);
    if (!cls) {
        clearException(e);
        Log::line("Java call %s: class %s not found", method.c_str(), kBridgeClass);
        return false;
    }
    jmethodID id = e->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        clearException(e);
        e->DeleteLocalRef(cls);
        Log::line("Java call %s%s: no such static method", method.c_str(), signature.c_str());
        return false;
    }
    std::vector<jvalue> values(args.size());
    // Filling the int member of each jvalue is right because callStaticArgs() has already checked
    // that the signature holds one 'I' per argument.
    for (size_t i = 0; i < args.size(); ++i) values[i].i = args[i];
    // The array form is used because the number of arguments is known only at run time. An empty
    // vector serves "()V", where no value is read.
    e->CallStaticVoidMethodA(cls, id, values.data());
    bool threw = clearException(e);
    e->DeleteLocalRef(cls);
    // `threw` was saved earlier because the exception is already cleared here; a Java method that
    // threw counts as a failed call.
    if (threw) Log::line("Java call %s threw an exception", method.c_str());
    return !threw;
}

std::string jstring2str(JNIEnv* env, jstring text) {
    if (!text) return "";
    jclass stringClass = env->GetObjectClass(text);
    jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
    env->DeleteLocalRef(stringClass);
    if (!getBytes) {
        clearException(env);
        Log::line("Java text: String.getBytes not found");
        return "";
    }
    jstring charset = env->NewStringUTF("GB2312");
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset));
    env->DeleteLocalRef(charset);
    // The exception test comes first so that it is cleared even when there is no array. Java
    // throws here when it does not support the charset.
    if (clearException(env) || !bytes) {
        Log::line("Java text: no GB2312 conversion");
        return "";
    }
    jsize n = env->GetArrayLength(bytes);
    std::string out(static_cast<size_t>(n), '\0');
    env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(out.data()));
    env->DeleteLocalRef(bytes);
    // The text ends at the first NUL: the bytes 'a', 'b', NUL, 'c' come out as "ab".
    size_t nul = out.find('\0');
    if (nul != std::string::npos) out.resize(nul);
    return out;
}

extern "C" {
// The JVM runs this while loading the library, before Java code can call the functions below. The
// returned value tells it which JNI version the library needs.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    capturedVM() = vm;
    PlatformSide::install(std::make_unique<JniPlatformSide>(vm));
    return JNI_VERSION_1_6;
}

// The JVM finds this function by its exported name, so package, class and method must match the
// Java declaration exactly.
JNIEXPORT void JNICALL Java_valmora_kestrin_pirovel360_SmS_Setlogin(JNIEnv* env, jclass,
                                                                    jstring text) {
    Setlogin(jstring2str(env, text));
}

JNIEXPORT void JNICALL Java_valmora_kestrin_pirovel360_SmS_onGetVersion(JNIEnv* env, jclass,
                                                                        jstring text) {
    getandroidVersion(jstring2str(env, text));
}

JNIEXPORT void JNICALL Java_valmora_kestrin_pirovel360_SmS_exitApp(JNIEnv*, jclass) {
    exitApp();
}

// The game keeps no state that needs the pause or the return to be seen here.
JNIEXPORT void JNICALL Java_valmora_kestrin_pirovel360_SmS_onPause(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_valmora_kestrin_pirovel360_SmS_onResume(JNIEnv*, jclass) {}
}

#else

// PlatformSide::install() turns this null into a manual side.
std::unique_ptr<PlatformSide> makeJniPlatformSide() {
    return nullptr;
}

#endif
