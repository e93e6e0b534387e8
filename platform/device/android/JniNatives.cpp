// The native methods of `Native`, exported under the JNI naming rule. Each copies its Java string,
// releases the Java characters and hands the text to the installed sink; the Java side calls them
// on the engine thread.

#include <jni.h>

#include <string>

#include "device/NativeSink.h"
#include "device/android/AndroidDeviceBridge.h"

#ifndef QX_JNI_NATIVE
// JNI finds a native by its exported symbol, so the prefix must match the Java package and class:
// QX_JNI_NATIVE(WxPayResult) becomes Java_org_qx_client_Native_WxPayResult. Defining the macro
// beforehand moves the exports to another class.
#define QX_JNI_NATIVE(name) Java_org_qx_client_Native_##name
#endif

namespace {

// A null string and a failed GetStringUTFChars both come back as empty text, so a sink can't tell
// them from a real empty string. The bytes are JNI's modified UTF-8: a character beyond U+FFFF
// arrives as two three-byte surrogates, not one four-byte sequence.
std::string copy(JNIEnv* env, jstring s)
{
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

// Looked up afresh for each callback; while it is null the result is dropped, not queued.
device::NativeSink* sink() { return device::nativeSink(); }

}  // namespace

extern "C" {

// The VM runs this while loading the library. The bridge is a function static because
// installBridge is handed only its address, which therefore stays valid after this returns.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*)
{
    device::setJavaVM(vm);
    static device::AndroidDeviceBridge bridge;
    device::installBridge(&bridge);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL QX_JNI_NATIVE(GetLocationResult)(JNIEnv* env, jclass, jstring json)
{
    const std::string text = copy(env, json);
    if (auto* s = sink()) s->GetLocationResult(text);
}
JNIEXPORT void JNICALL QX_JNI_NATIVE(WxShareCallback)(JNIEnv*, jclass)
{
    if (auto* s = sink()) s->WxShareCallback();
}
JNIEXPORT void JNICALL QX_JNI_NATIVE(LogicCallBack)(JNIEnv*, jclass, jint room)
{
    if (auto* s = sink()) s->LogicCallBack(int(room));
}
JNIEXPORT void JNICALL QX_JNI_NATIVE(AliPayResult)(JNIEnv*, jclass, jint result)
{
    if (auto* s = sink()) s->AliPayResult(int(result));
}
JNIEXPORT void JNICALL QX_JNI_NATIVE(WxPayResult)(JNIEnv*, jclass, jint result)
{
    if (auto* s = sink()) s->WxPayResult(int(result));
}
JNIEXPORT void JNICALL QX_JNI_NATIVE(WxLoginGetAccessToken)(JNIEnv* env, jclass, jstring text)
{
    const std::string t = copy(env, text);
    if (auto* s = sink()) s->WxLoginGetAccessToken(t);
}
JNIEXPORT void JNICALL QX_JNI_NATIVE(WxLoginGetFailToken)(JNIEnv* env, jclass, jstring text)
{
    const std::string t = copy(env, text);
    if (auto* s = sink()) s->WxLoginGetFailToken(t);
}
JNIEXPORT void JNICALL QX_JNI_NATIVE(XlshareResult)(JNIEnv* env, jclass, jstring text)
{
    const std::string t = copy(env, text);
    if (auto* s = sink()) s->XlshareResult(t);
}
JNIEXPORT void JNICALL QX_JNI_NATIVE(WxPayResp)(JNIEnv* env, jclass, jstring text)
{
    const std::string t = copy(env, text);
    if (auto* s = sink()) s->WxPayResp(t);
}
JNIEXPORT void JNICALL QX_JNI_NATIVE(HuiPayResp)(JNIEnv* env, jclass, jstring text)
{
    const std::string t = copy(env, text);
    if (auto* s = sink()) s->HuiPayResp(t);
}

}  // extern "C"
