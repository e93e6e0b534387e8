#pragma once

// Owns what the one engine scene shows: every hall screen and overlay is built once under one root
// node and switched by showing and hiding. Game tables join the same root (z -1, between the home
// screen at -2 and the rest at 0); the prompt box and the network tip sit at 1, the update panel at 2.
//
// Also the loading view, the network check, the back-key chain and the exit.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Node.h"
#include "kit/ui/ScenceManagerBase.h"
#include "kit/util/TimeNode.h"

namespace engine {
namespace ui { class Button; }
}
class ClientScreens;
class QXLoadingView;
class QXSetScence;

class QXScenceManager : public engine::Ref, public TimeNode, public ScenceManagerBase {
public:
    static constexpr int kZHome = -2;
    static constexpr int kZTable = -1;
    static constexpr int kZScreen = 0;
    static constexpr int kZPrompt = 1;
    static constexpr int kZUpdate = 2;

    // Registers the instance, makes the root node under `parent` and builds every screen.
    explicit QXScenceManager(engine::Node* parent);
    ~QXScenceManager() override;

    static QXScenceManager* Instance() { return s_instance; }

    void HideAll(engine::Node* node = nullptr);
    void InLogonScence();
    void InHomeScence();
    void GameBackScence() override;

    void showLoadingView(const std::string& key, float seconds, std::function<void()> callback);
    void hideLoadingView();

    engine::Node* getRootNode() const { return root_.get(); }
    void addNodeScenceManager(engine::Node* node, int z);

    // The network state as the phone reports it (a failed ask counts as down); down with showTip:
    // the centred "netWorkLinkout" tip.
    bool isNetWorkVisible(bool showTip);
    void BackKey();
    void Button_CB_ExitGame(engine::Ref* sender = nullptr, void* userInfo = nullptr);
    engine::RefPtr<engine::ui::Button> createShowLog();

    // Nothing to do on the way out: the foreground hook checks the network when the player is back.
    void applicationDidEnterBackground() {}
    void frameHook() {}
    void applicationWillEnterForeground();

    QXLoadingView* loadingView() const { return loading_; }
    QXSetScence* setScence() const { return set_; }

    // Device seam: the process exit.
    static void setExitHandler(std::function<void(int status)> handler);

private:
    void init();
    void confirmExit();

    static inline QXScenceManager* s_instance = nullptr;
    engine::RefPtr<engine::Node> root_;
    std::unique_ptr<ClientScreens> screens_;
    QXLoadingView* loading_ = nullptr;
    QXSetScence* set_ = nullptr;
};
