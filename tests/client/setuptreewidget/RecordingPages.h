#pragma once

#include <QByteArray>
#include <QUuid>

#include <ostream>
#include <string>
#include <vector>

#include "setup/UiFormObject.h"

namespace setuptreewidgettest {

// One protocol call that a test page saw, with the recorder selected in the setup tree at that moment;
// "enabled" notes a change of the page's enabled state.
struct PageCall {
    QByteArray page;
    std::string operation;
    int argument = 0;
    QUuid device;

    bool operator==(const PageCall& other) const {
        return page == other.page && operation == other.operation && argument == other.argument &&
               device == other.device;
    }
};

std::ostream& operator<<(std::ostream& out, const PageCall& call);

// A setup page under a real page key that notes every protocol call in the journal; it reports changes
// while the test says so, until its changes are applied or discarded.
class RecordingPage : public UiFormObject {
    Q_OBJECT

public:
    explicit RecordingPage(QByteArray key);

    void reportChanges(bool modified) { modified_ = modified; }

    bool isModified() override { return modified_; }
    void setModified(bool modified) override;
    void apply() override;
    void enterPage() override;
    void refreshSetting() override;
    void leavePage() override;
    void setCurrentChild(int id) override;
    void setCurrentTab(int index) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void note(const char* operation, int argument = 0);

    QByteArray key_;
    bool modified_ = false;
};

// Every test page's calls, in order.
std::vector<PageCall>& pageJournal();
// The calls of one page.
std::vector<PageCall> callsOf(const QByteArray& page);

// Registers a RecordingPage under each of the setup window's 18 page keys, over the real creators.
void registerRecordingPages();
// The page of the key made last; null once it is gone.
RecordingPage* recordingPage(const QByteArray& key);

} // namespace setuptreewidgettest
