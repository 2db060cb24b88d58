#pragma once

#include <QDateTime>
#include <QFrame>
#include <QString>
#include <QUuid>

class DVRConnectManager;

namespace Ui {
class UiBookMarkEditor;
}

// The form in which the operator enters a new bookmark (edit mode 0: the recorder can be chosen) or changes
// one (edit mode 1: the recorder row is hidden): the recorder, the playback time it marks (shown only) and
// the mark text. The bookmark dialog owns it, fills it before showing it and reads it back on
// closeBookMarkEditor(true); the editor stores nothing. GUI thread only.
class UiBookMarkEditor : public QFrame {
    Q_OBJECT

public:
    explicit UiBookMarkEditor(QWidget* parent = nullptr);
    ~UiBookMarkEditor() override;

    // Mode 0 refills the recorder choice and shows it, any other mode hides it; the mark is cleared.
    void setEditMode(int mode);
    int getEditMode() const { return editMode; }
    void setTime(QDateTime time);
    // At most 256 characters are kept.
    void setMark(QString mark);
    QString getMark() const;
    // The chosen recorder; the null uuid while there is none.
    QUuid getDeviceUuid() const;
    QString getDeviceName() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void closeBookMarkEditor(bool applied);
    void openSoftKeyboard();

public slots:
    void on_applyPushButton_clicked();
    void on_cancelPushButton_clicked();
    void on_btnKeyboard_clicked();
    // A recorder was removed: the choice follows while a new bookmark is entered.
    void onReceiveDvrDeleted();

protected:
    void changeEvent(QEvent* event) override;

private:
    // "DVR 1", "DVR 2", ... in the connection manager's order, each with its recorder's uuid text as
    // Qt::UserRole data.
    void refreshDeviceComboBox();

    DVRConnectManager* manager = nullptr;
    Ui::UiBookMarkEditor* ui;
    int editMode = 0;
};
