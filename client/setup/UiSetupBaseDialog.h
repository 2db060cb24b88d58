#pragma once

#include <QDialog>
#include <QString>
#include <QUuid>

class QBoxLayout;
class QButtonGroup;
class QPushButton;
class UiDialogTitleBar;

// The base of the setup dialogs: own title bar, a content widget the derived dialog fills, OK, Cancel, a
// hidden Apply and the soft-keyboard button. Application-modal over the main window; closes itself when the
// recorder being set up starts to disconnect.
class UiSetupBaseDialog : public QDialog {
    Q_OBJECT
public:
    UiSetupBaseDialog(QWidget* parent, QString title);

    void setSoftKeyboardButtonHidden(bool hidden);

public slots:
    virtual void apply();
    void onDeviceDisconnected(QUuid device);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    UiDialogTitleBar* titleBar;
    QWidget* contentWidget;
    QPushButton* softKeyboardButton;
    QButtonGroup* buttonGroup;

private:
    void buildLayout(const QString& title);
    void buildButtonRow(QBoxLayout* row);
    void connectToConnectionManager();
};
