#pragma once

// The customer-service list: the contacts the web service names, two to a row, each with a QQ or
// WeChat icon and a button that copies the account. Fetched on the first opening after every hiding.

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXCustomerService : public QX::ScenePanel, public QX::NodeSingleton<QXCustomerService> {
public:
    static constexpr const char* kSceneFile = "platform/kefu/Node_kefu.csb";
    static constexpr const char* kPath = "/custom.aspx";

    QXCustomerService();
    ~QXCustomerService() override;
    const char* typeName() const override { return "QXCustomerService"; }

    void Button_ShowFanKui();
    void EnterScence() override { Button_ShowFanKui(); }
    void HttpCallback(const rapidjson::Document* document);
    std::string ReadWeiXin(int index) const;
    void BattonSetClipboard(int index);
    void hideAll() override;

    int entryCount() const { return int(accounts_.size()); }
    bool reloadPending() const { return reload_; }

private:
    void ReadJson(const rapidjson::Document* document);
    void addListViewText();

    std::vector<std::string> kinds_, names_, accounts_;
    bool reload_ = true;
    int request_ = 0;
};
