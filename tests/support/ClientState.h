#pragma once

// The client's process-wide objects, dropped between runs of the booted client in one program (a
// test fixture, a benchmark), so each run starts as a fresh process does.

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "framework/log/FileLogger.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/sound/SoundFun.h"
#include "kit/ui/WidgetManager.h"
#include "kit/util/ScriptData.h"

namespace testsupport {

inline void resetClientState()
{
    QX::FileLogger::destroyInstance();
    ScriptData::destroy();
    WidgetManager::destroy();
    SoundFun::destroy();
    CGlobalUserInfo::destroy();
    engine::SceneReader::destroyInstance();
    engine::SceneLookups::resetMisses();
}

}  // namespace testsupport
