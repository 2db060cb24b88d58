#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QUuid>

#include "interface/export/BookmarkStore.h"
#include "interface/export/StoredBookmark.h"

class DVRConnectManager;
class UiBaseWidget;
class UiBookMarkEditor;

namespace Ui {
class UiBookMarkDialog;
}

// The bookmark list: one row per bookmark (tick box, number, recorder label, moment, mark), read from the
// bookmark store when the dialog is built. Add and Edit open the bookmark editor in a window-modal panel
// of the dialog; Delete removes the ticked rows; a double-click asks for playback of the row's recorder at
// its moment. The store is rewritten whole after every change and when the dialog goes, so a client that
// stops in between keeps what the operator did. GUI thread only.
class UiBookMarkDialog : public QFrame {
    Q_OBJECT

public:
    // The item data roles of the "Server" (address, port, user name, recorder uuid text) and "Time" cells.
    static constexpr int kAddressRole = Qt::UserRole + 1;
    static constexpr int kPortRole = Qt::UserRole + 2;
    static constexpr int kUserNameRole = Qt::UserRole + 3;
    static constexpr int kRecorderRole = Qt::UserRole + 4;
    static constexpr int kTimeRole = Qt::UserRole + 5;

    UiBookMarkDialog(QDateTime playbackTime, QWidget* parent = nullptr);
    ~UiBookMarkDialog() override;

    // The editor's panel; null until the first Add or Edit.
    UiBaseWidget* editorPanel() const { return editorPanel_; }
    UiBookMarkEditor* editor() const { return editor_; }

signals:
    void openPlayback(QUuid recorder, QDateTime time);
    void openSoftKeyboard();
    void curDateTimeChanged(QDateTime time);
    void stopPlayback();

public slots:
    void on_addPushButton_clicked();
    void on_editPushButton_clicked();
    void on_deletePushButton_clicked();
    void on_bookmarkTableWidget_doubleClicked(const QModelIndex& index);
    void onReceiveDvrDeleted();
    void onBookMarkEditorClosed(bool applied);
    void onPlaybackDateTimeChanged(QDateTime time);

protected:
    void changeEvent(QEvent* event) override;

private:
    enum Column { SelectColumn, NumberColumn, ServerColumn, TimeColumn, MarkColumn };

    void setHeaders();
    void loadAllBookmarks();
    KyvCode saveAllBookmarks();
    // Writes the store and tells the operator when that failed.
    void saveAfterChange();
    // "DVR <position + 1>" of the recorder in the connection manager's list; empty when it is not there.
    QString serverLabel(const QString& recorder) const;
    void appendRow(const StoredBookmark& bookmark, const QString& serverText, Qt::Alignment markAlignment);
    StoredBookmark rowBookmark(int row) const;
    void relabelServers();
    void renumber();
    void showEditor();
    void showEditorPanel();
    void addEditedBookmark();

    Ui::UiBookMarkDialog* ui;
    UiBaseWidget* editorPanel_ = nullptr;
    UiBookMarkEditor* editor_ = nullptr;
    DVRConnectManager* manager = nullptr;
    QPersistentModelIndex editedIndex;
    QDateTime playbackTime;
    int count = 0;
    BookmarkStore store;
};
