#pragma once
// Only for builds with JNI (SPROUT_HAVE_JNI).
#include <jni.h>

#include <string>

#include "GameScene/JavaBridge.h"

// The Java string's bytes in GB2312, through the string's own getBytes("GB2312"), up to the
// first NUL; "" for a null string or when the conversion fails (one log line).
std::string jstring2str(JNIEnv* env, jstring text);

// Calls the static methods of "valmora/kestrin/pirovel360/SmS" through the JNIEnv of the
// current thread. A missing class or method is logged, its Java exception cleared, and nothing
// is called.
class JniPlatformSide : public PlatformSide {
  public:
    explicit JniPlatformSide(JavaVM* vm) : vm_(vm) {}
    const char* kind() const override { return "jni"; }

    // The JVM that loaded the game (captured in JNI_OnLoad), or nothing.
    static JavaVM* javaVM();

  protected:
    bool invoke(const std::string& method, const std::string& signature,
                const std::vector<int>& args) override;

  private:
    JNIEnv* env();
    JavaVM* vm_;
};
