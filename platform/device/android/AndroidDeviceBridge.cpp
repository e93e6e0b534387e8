/*
 * Carries the bridge's calls over JNI to static Java methods of two classes. Each method builds a
 * short-lived Call, which gets the thread's JNIEnv and looks up class and method, then checks ok()
 * before converting arguments and calling. A missing VM, class or method and a Java exception all
 * end the same way, as false or an empty optional. setJavaVM has to run first; until then every
 * method fails in that way.
 */
#include "device/android/AndroidDeviceBridge.h"

#include <string>
#include <vector>

#include "device/NativeSink.h"

#ifndef QX_ANDROID_PACKAGE
// Ends with a slash because the class names are joined to it as adjacent literals:
// "org/qx/client/" "Native" becomes "org/qx/client/Native". A value set by the build must keep
// that form.
#define QX_ANDROID_PACKAGE "org/qx/client/"
#endif

namespace device {

namespace {

JavaVM* g_vm = nullptr;
constexpr const char* kNative = QX_ANDROID_PACKAGE "Native";
constexpr const char* kActivity = QX_ANDROID_PACKAGE "AppActivity";

// A JNIEnv belongs to one thread, so it is asked for on each call instead of being kept. A thread
// the VM does not know yet is attached first.
JNIEnv* env()
{
    if (!g_vm) return nullptr;
    JNIEnv* e = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) {
        if (g_vm->AttachCurrentThread(&e, nullptr) != JNI_OK) return nullptr;
    }
    return e;
}

// One call: the class and method found at the time of the call, every local reference and every
// Java string released when it ends.
class Call {
public:
    // Each lookup step runs only if the one before it worked, so a non-null id_ means that env_
    // and cls_ are usable as well.
    Call(const char* cls, const char* method, const char* signature) : env_(env())
    {
        if (!env_) return;
        cls_ = env_->FindClass(cls);
        if (!cls_) {
            // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
            // until it is cleared.
            env_->ExceptionClear();
            return;
        }
        id_ = env_->GetStaticMethodID(cls_, method, signature);
        if (!id_) env_->ExceptionClear();
    }
    ~Call()
    {
        if (!env_) return;
        for (jobject o : locals_) env_->DeleteLocalRef(o);
        if (cls_) env_->DeleteLocalRef(cls_);
    }
    bool ok() const { return id_ != nullptr; }
    // Call only after ok(), since env_ may be null otherwise; the bridge methods ensure this by
    // testing ok() on the left of && or returning early.
    jstring str(const std::string& s)
    {
        jstring j = env_->NewStringUTF(s.c_str());
        locals_.push_back(j);
        return j;
    }
    // True means that the Java method returned without an exception. It says nothing about whether
    // a payment, login or share went through.
    template <class... A>
    bool callVoid(A... a)
    {
        env_->CallStaticVoidMethod(cls_, id_, a...);
        return !cleared();
    }
    template <class... A>
    std::optional<bool> callBool(A... a)
    {
        const jboolean r = env_->CallStaticBooleanMethod(cls_, id_, a...);
        // After an exception the returned value has no meaning, so it is dropped and the caller
        // gets an empty optional.
        if (cleared()) return std::nullopt;
        return r == JNI_TRUE;
    }
    template <class... A>
    std::optional<int> callInt(A... a)
    {
        const jint r = env_->CallStaticIntMethod(cls_, id_, a...);
        if (cleared()) return std::nullopt;
        return int(r);
    }
    template <class... A>
    std::optional<float> callFloat(A... a)
    {
        const jfloat r = env_->CallStaticFloatMethod(cls_, id_, a...);
        if (cleared()) return std::nullopt;
        return float(r);
    }
    template <class... A>
    std::optional<std::string> callString(A... a)
    {
        // Three outcomes: an exception gives an empty optional, a Java null gives an empty string,
        // and anything else gives the text. The text is copied out before its characters are
        // released, and the string reference itself goes with the others in the destructor.
        auto* r = static_cast<jstring>(env_->CallStaticObjectMethod(cls_, id_, a...));
        if (cleared()) return std::nullopt;
        if (!r) return std::string();
        locals_.push_back(r);
        const char* chars = env_->GetStringUTFChars(r, nullptr);
        std::string out = chars ? chars : "";
        if (chars) env_->ReleaseStringUTFChars(r, chars);
        return out;
    }

private:
    // Not a plain query: it also clears the pending exception, so a second call would answer
    // false.
    bool cleared()
    {
        if (!env_->ExceptionCheck()) return false;
        env_->ExceptionClear();
        return true;
    }
    JNIEnv* env_ = nullptr;
    jclass cls_ = nullptr;
    jmethodID id_ = nullptr;
    // Released explicitly because a native thread that stays attached does not return to Java,
    // where local references would be freed for it.
    std::vector<jobject> locals_;
};

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm = vm; }

bool AndroidDeviceBridge::WxPay(int amount, int userId)
{
    // The signature has to match the Java declaration exactly: (II)V is two ints and no result.
    // With any other types the lookup fails and the method answers false, as if it did not exist.
    Call c(kNative, "WxPay", "(II)V");
    return c.ok() && c.callVoid(jint(amount), jint(userId));
}
bool AndroidDeviceBridge::AliPay(const std::string& order)
{
    Call c(kNative, "AliPay", "(Ljava/lang/String;)V");
    return c.ok() && c.callVoid(c.str(order));
}
bool AndroidDeviceBridge::LoginWX(const std::string& a, const std::string& b)
{
    Call c(kNative, "LoginWX", "(Ljava/lang/String;Ljava/lang/String;)V");
    return c.ok() && c.callVoid(c.str(a), c.str(b));
}
bool AndroidDeviceBridge::ShareTextXianLiao(const std::string& text)
{
    Call c(kNative, "ShareTextXianLiao", "(Ljava/lang/String;)V");
    return c.ok() && c.callVoid(c.str(text));
}
bool AndroidDeviceBridge::ShareTextWX(const std::string& text, int scene)
{
    Call c(kNative, "ShareTextWX", "(Ljava/lang/String;I)V");
    return c.ok() && c.callVoid(c.str(text), jint(scene));
}
bool AndroidDeviceBridge::ShareImageWX(const std::string& path, int scene, int flag)
{
    Call c(kNative, "ShareImageWX", "(Ljava/lang/String;II)V");
    return c.ok() && c.callVoid(c.str(path), jint(scene), jint(flag));
}
bool AndroidDeviceBridge::ShareUrlWX(const std::string& url, const std::string& title, const std::string& description,
                                     int scene, int kind)
{
    // Three strings and then two ints, in the order of the arguments below. The variadic call does
    // not check them against the signature, so the two must be kept in step by hand.
    Call c(kNative, "ShareUrlWX", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V");
    return c.ok() && c.callVoid(c.str(url), c.str(title), c.str(description), jint(scene), jint(kind));
}
bool AndroidDeviceBridge::showWebView(const std::string& url)
{
    Call c(kNative, "showWebView", "(Ljava/lang/String;)V");
    return c.ok() && c.callVoid(c.str(url));
}
bool AndroidDeviceBridge::versionUpdate(const std::string& url, const std::string& text, int a, int b)
{
    Call c(kNative, "versionUpdate", "(Ljava/lang/String;Ljava/lang/String;II)V");
    return c.ok() && c.callVoid(c.str(url), c.str(text), jint(a), jint(b));
}
bool AndroidDeviceBridge::startSoundRecord(const std::string& path)
{
    Call c(kNative, "startSoundRecord", "(Ljava/lang/String;)V");
    return c.ok() && c.callVoid(c.str(path));
}
std::optional<std::string> AndroidDeviceBridge::stopSoundRecord()
{
    Call c(kNative, "stopSoundRecord", "()Ljava/lang/String;");
    // Left early so that callString never runs without a method; the optional results below follow
    // the same pattern.
    if (!c.ok()) return std::nullopt;
    return c.callString();
}
bool AndroidDeviceBridge::startWeiXinPay(const std::string& order)
{
    Call c(kNative, "startWeiXinPay", "(Ljava/lang/String;)V");
    return c.ok() && c.callVoid(c.str(order));
}
bool AndroidDeviceBridge::startHuiPay(const std::string& order)
{
    Call c(kNative, "startHuiPay", "(Ljava/lang/String;)V");
    return c.ok() && c.callVoid(c.str(order));
}
bool AndroidDeviceBridge::startLocation()
{
    Call c(kNative, "startLocation", "()V");
    return c.ok() && c.callVoid();
}
std::optional<float> AndroidDeviceBridge::getTwoPointDistance(float lat1, float lon1, float lat2, float lon2)
{
    Call c(kNative, "getTwoPointDistance", "(FFFF)F");
    if (!c.ok()) return std::nullopt;
    // Floats passed through a variadic call are widened to double, which is what JNI expects there
    // for an F parameter.
    return c.callFloat(jfloat(lat1), jfloat(lon1), jfloat(lat2), jfloat(lon2));
}
std::optional<bool> AndroidDeviceBridge::getNetWorkState()
{
    // Z is the JNI letter for boolean. An empty result means that the question could not be asked,
    // which differs from an answer of false.
    Call c(kNative, "getNetWorkState", "()Z");
    if (!c.ok()) return std::nullopt;
    return c.callBool();
}
std::optional<bool> AndroidDeviceBridge::getNetWorkStatePing(const std::string& host)
{
    Call c(kNative, "getNetWorkStatePing", "(Ljava/lang/String;)Z");
    if (!c.ok()) return std::nullopt;
    return c.callBool(c.str(host));
}
bool AndroidDeviceBridge::setClipboard(const std::string& text)
{
    // From here on the methods are looked up in the activity class, not in Native; the same name
    // in the other class would not be found.
    Call c(kActivity, "setClipboard", "(Ljava/lang/String;)V");
    return c.ok() && c.callVoid(c.str(text));
}
std::optional<std::string> AndroidDeviceBridge::getClipboard()
{
    Call c(kActivity, "getClipboard", "()Ljava/lang/String;");
    if (!c.ok()) return std::nullopt;
    return c.callString();
}
std::optional<int> AndroidDeviceBridge::getBatteryLevel()
{
    Call c(kActivity, "getBatteryLevel", "()I");
    if (!c.ok()) return std::nullopt;
    return c.callInt();
}
std::optional<int> AndroidDeviceBridge::getBatteryState()
{
    Call c(kActivity, "getBatteryState", "()I");
    if (!c.ok()) return std::nullopt;
    return c.callInt();
}
std::optional<std::string> AndroidDeviceBridge::getAppVersion()
{
    Call c(kActivity, "getAppVersion", "()Ljava/lang/String;");
    if (!c.ok()) return std::nullopt;
    return c.callString();
}

}  // namespace device
