#pragma once

#include <QString>
#include <QWidget>

// Every page of the setup window: the setup tree enters, refreshes, applies and leaves a page through these
// operations and nothing else, and a page asks the tree to change its nodes through the three signals. A
// page is made without a parent; the main window's setup area becomes its parent when it is entered.
class UiFormObject : public QWidget {
    Q_OBJECT

public:
    explicit UiFormObject(QWidget* parent = nullptr);

    // True while the page holds changes that were not applied.
    virtual bool isModified();
    virtual void setModified(bool modified);
    virtual void apply();
    virtual void enterPage();
    // Reads the current recorder's settings and fills the page.
    virtual void refreshSetting();
    virtual void leavePage();
    // The camera number, alarm unique id or user id of the entered node; -1 for other nodes.
    virtual void setCurrentChild(int id);
    virtual void setCurrentTab(int index);
    // Hands the command to the process's local-channel client when it is connected; drops it otherwise.
    virtual void sendCmdToIPC(int addressee, int commandId, QString& text);

signals:
    // The page wrote a changed record to the recorder.
    void settingChangedSignal(void* record);
    // Asks the tree to select the child at `position` (-1: a new child) and open it at `tab`.
    void changedSettingChildSignal(int position, int tab);
    void deleteChildItemSignal(int position);
};
