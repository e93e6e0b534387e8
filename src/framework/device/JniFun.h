#pragma once

// The client's calls to the phone side, each logged as the phone's own build logs it and answering
// the failure value when the phone lacks the method. The calls go to device::bridge() (the Android
// bridge on a phone, the desktop one here, a recording double in tests).

#include <string>

namespace QX {

class JniFun {
public:
    static void WXPay(int amount, int userId);
    static void AliPay(const char* order);
    static void longinWX(const char* a, const char* b);
    static void shareTextXianLiao(const char* text);
    static void shareTextWX(const char* text, int scene);
    static void shareImageWX(const char* path, int scene, int flag);
    static void shareUrlWX(const char* url, const char* title, const char* description, int scene, int kind);
    static void showWebView(const char* url);
    static void versionUpdate(const char* url, const char* text, int a, int b);
    // Records to writable folder + "record.wav".
    static void startSoundRecord();
    // The recorded file's path; "" on failure.
    static std::string stopSoundRecord();
    static void startWeiXinPay(const char* order);
    static void startHuiPay(const char* order);
    static void startGetlocation();
    // 0 on failure.
    static float GetTwoPointDistance(float lat1, float lon1, float lat2, float lon2);
    static bool getNetWorkState();
    static bool getNetWorkStatePing(const char* host);
    static void setClipboard(const char* text);
    static std::string getClipboard();
    static int getBatteryPower();
    static int getBatteryState();
    // "android error" on failure.
    static std::string getAppVersion();
};

}  // namespace QX
