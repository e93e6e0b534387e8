#pragma once

// The agent list: one row per agent the web service names (area and WeChat account) with a button
// that copies the account. Fetched on the first opening after every hiding.

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXApplyAgent : public QX::ScenePanel, public QX::NodeSingleton<QXApplyAgent> {
public:
    static constexpr const char* kSceneFile = "platform/daili/shenqingdaili.csb";
    static constexpr const char* kPath = "/proxyList.aspx";

    QXApplyAgent();
    ~QXApplyAgent() override;
    const char* typeName() const override { return "QXApplyAgent"; }

    void button_showAgent();
    void EnterScence() override { button_showAgent(); }
    void HttpCallback(const rapidjson::Document* document);
    std::string ReadWeiXin(int index) const;
    void BattonSetClipboard(int index);
    void hideAll() override;

    int agentCount() const { return int(accounts_.size()); }
    bool reloadPending() const { return reload_; }

private:
    void ReadJson(const rapidjson::Document* document);
    void addListViewText();

    std::vector<std::string> areas_, accounts_;
    bool reload_ = true;
    int request_ = 0;
};
