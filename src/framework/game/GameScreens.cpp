/*
 * Holds the pointer to the installed screens and the default bodies, which send log lines to the
 * engine log and messages and tips to NoticeMsg. get() chooses between the two on every call, so
 * install() takes effect at once.
 */
#include "framework/game/GameScreens.h"

#include "engine/services/Log.h"
#include "framework/screen/NoticeMsg.h"

namespace QX {

namespace {
GameScreens& fallback()
{
    static GameScreens s;
    return s;
}
GameScreens* g_installed = nullptr;
}  // namespace

GameScreens& GameScreens::get() { return g_installed ? *g_installed : fallback(); }
void GameScreens::install(GameScreens* s) { g_installed = s; }

void GameScreens::logView(const std::string& line) { engine::log("%s", line.c_str()); }
void GameScreens::topMessage(const std::string& utf8) { NoticeMsg::Instance()->ShowTopMsg(utf8); }
void GameScreens::topMessageScript(const std::string& key) { NoticeMsg::Instance()->ShowTopMsgByScript(key); }
void GameScreens::tip(const std::string& utf8, float seconds) { NoticeMsg::Instance()->showTipView(utf8, seconds); }
void GameScreens::resetTopMessages()
{
    // Asking first keeps a reset from creating the message strip just to clear it.
    if (NoticeMsg::hasInstance()) NoticeMsg::Instance()->stopAllMsgActionAndReset();
}

}  // namespace QX
