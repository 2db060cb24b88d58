/*
 * Keeps the operator's bookmarks in a table that is also their working copy: appendRow spreads a
 * StoredBookmark over the cells and their data roles, rowBookmark puts it together again, and a
 * save hands the collected rows to the store as one list. Add and Edit share one editor panel,
 * built on first use and hidden between uses; its close signal leads to onBookMarkEditorClosed,
 * which applies the result by the editor's mode. `count` mirrors the table's row count and bounds
 * the loops that save, renumber and relabel, so code that adds or removes rows must keep it in
 * step.
 */
#include "export/UiBookMarkDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPoint>
#include <QTableWidgetItem>
#include <QTimer>

#include "core/DVRConnectManager.h"
#include "export/UiBookMarkEditor.h"
#include "setup/UiSetupCheckBoxWidget.h"
#include "ui_UiBookMarkDialog.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiBaseWidget.h"

namespace {

constexpr char kBookmarkTimeFormat[] = "yyyy/MM/dd hh:mm:ss";
// Without Qt::ItemIsEditable a double-click opens no cell editor and can serve as the request for
// playback.
constexpr Qt::ItemFlags kBookmarkItemFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
// Rows read from the store have always carried this alignment of their mark.
constexpr Qt::Alignment kStoredMarkAlignment = Qt::AlignLeft | Qt::AlignHCenter;
// Widths of the columns from Select to Time, in enum order; the constructor's loop has the same
// bound of four, and Mark gets no width here.
constexpr int kBookmarkColumnWidths[] = {70, 50, 75, 175};

// The caller owns the returned item until setItem hands it to the table.
QTableWidgetItem* bookmarkItem(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(kBookmarkItemFlags);
    item->setTextAlignment(alignment);
    return item;
}

} // namespace

UiBookMarkDialog::UiBookMarkDialog(QDateTime playbackTime, QWidget* parent)
    : QFrame(parent), ui(new Ui::UiBookMarkDialog) {
    // setupUi also connects the on_<object>_<signal> slots by name, so renaming such a slot or its
    // widget silently breaks the connection.
    ui->setupUi(this);
    manager = DVRConnectManager::getInstance(true);
    if (manager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    onPlaybackDateTimeChanged(playbackTime);
    setHeaders();
    for (int column = 0; column < 4; ++column) {
        ui->bookmarkTableWidget->setColumnWidth(column, kBookmarkColumnWidths[column]);
    }
    loadAllBookmarks();
}

UiBookMarkDialog::~UiBookMarkDialog() {
    // Deleting the panel takes it out of the dialog's children, so the base destructor does not
    // delete it again; the pointer is null when no editor was opened.
    delete editorPanel_;
    // Reads the rows back from the table, so it must run while `ui` and the table still exist.
    saveAllBookmarks();
    delete ui;
}

void UiBookMarkDialog::setHeaders() {
    ui->bookmarkTableWidget->setHorizontalHeaderLabels(
        {tr("Select"), tr("No."), tr("Server"), tr("Time"), tr("Mark")});
}

void UiBookMarkDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setHeaders();
    }
    QFrame::changeEvent(event);
}

QString UiBookMarkDialog::serverLabel(const QString& recorder) const {
    // Positions count from 0, so position 0 reads "DVR 1"; without a manager the -1 gives an empty
    // label.
    const int position = manager != nullptr ? manager->getIndexByUUID(QUuid(recorder)) : -1;
    return position < 0 ? QString() : QStringLiteral("%1 %2").arg(tr("DVR")).arg(position + 1);
}

void UiBookMarkDialog::loadAllBookmarks() {
    QList<StoredBookmark> bookmarks;
    const KyvCode loaded = store.load(bookmarks);
    QHash<QString, QString> labels;
    for (const StoredBookmark& bookmark : bookmarks) {
        // Each recorder is looked up once: ten bookmarks of two recorders need two lookups. An
        // empty label is remembered too, because the test is for the key and not the text.
        if (!labels.contains(bookmark.recorder)) {
            labels.insert(bookmark.recorder, serverLabel(bookmark.recorder));
        }
        appendRow(bookmark, labels.value(bookmark.recorder), kStoredMarkAlignment);
    }
    if (loaded == BookmarkStore::kDone) {
        return;
    }
    const QString text =
        loaded == BookmarkStore::kDamaged
            ? tr("The bookmark file %1 was damaged. What could be read is listed; the file was kept as %2.")
                  .arg(BookmarkStore::filePath(), store.setAsidePath())
            : tr("The bookmark file %1 cannot be read. It is left as it is, and bookmarks are not saved.")
                  .arg(BookmarkStore::filePath());
    // After the constructor, so that the box stands over the shown dialog.
    QTimer::singleShot(0, this, [this, text] { showMessageBox(tr("Warning"), text, MessageBoxWarning, this); });
}

void UiBookMarkDialog::appendRow(const StoredBookmark& bookmark, const QString& serverText,
                                 Qt::Alignment markAlignment) {
    QTableWidget* table = ui->bookmarkTableWidget;
    // The row count before the insertion is the index of the new last row; with 4 rows the new one
    // has index 4 and shows number 5.
    const int row = table->rowCount();
    table->insertRow(row);
    table->setCellWidget(row, SelectColumn, new UiSetupCheckBoxWidget(table->viewport()));
    table->setItem(row, NumberColumn, bookmarkItem(QString::number(row + 1), Qt::AlignCenter));
    QTableWidgetItem* server = bookmarkItem(serverText, Qt::AlignCenter);
    // The cell shows just the label, which changes when recorders are deleted; the roles keep what
    // identifies the recorder, and saving and playback read those.
    server->setData(kAddressRole, bookmark.address);
    server->setData(kPortRole, bookmark.port);
    server->setData(kUserNameRole, bookmark.userName);
    server->setData(kRecorderRole, bookmark.recorder);
    table->setItem(row, ServerColumn, server);
    QTableWidgetItem* time =
        bookmarkItem(bookmark.time.toString(QString::fromLatin1(kBookmarkTimeFormat)), Qt::AlignCenter);
    // The shown text ends at whole seconds, so the full QDateTime is kept beside it and used for
    // saving, editing and playback.
    time->setData(kTimeRole, bookmark.time);
    table->setItem(row, TimeColumn, time);
    table->setItem(row, MarkColumn, bookmarkItem(bookmark.mark, markAlignment));
    count = table->rowCount();
}

// The reverse of appendRow, and it must change with it: a field stored there but not read here
// would be lost at the next save. The row needs its Server, Time and Mark items, as they are used
// without a null check. The mark comes from the visible text, which is where an edit puts it.
StoredBookmark UiBookMarkDialog::rowBookmark(int row) const {
    const QTableWidget* table = ui->bookmarkTableWidget;
    const QTableWidgetItem* server = table->item(row, ServerColumn);
    StoredBookmark bookmark;
    bookmark.address = server->data(kAddressRole).toString();
    bookmark.port = server->data(kPortRole).toInt();
    bookmark.userName = server->data(kUserNameRole).toString();
    bookmark.recorder = server->data(kRecorderRole).toString();
    bookmark.time = table->item(row, TimeColumn)->data(kTimeRole).toDateTime();
    bookmark.mark = table->item(row, MarkColumn)->text();
    return bookmark;
}

KyvCode UiBookMarkDialog::saveAllBookmarks() {
    QList<StoredBookmark> bookmarks;
    for (int row = 0; row < count; ++row) {
        bookmarks.append(rowBookmark(row));
    }
    return store.save(bookmarks);
}

void UiBookMarkDialog::saveAfterChange() {
    if (saveAllBookmarks() != BookmarkStore::kDone) {
        showMessageBox(tr("Warning"),
                       tr("The bookmarks could not be saved in %1. They stay in this list and are saved with "
                          "the next change.")
                           .arg(BookmarkStore::filePath()),
                       MessageBoxWarning, this);
    }
}

void UiBookMarkDialog::on_addPushButton_clicked() {
    showEditor();
    editor_->setEditMode(0);
    // Emitted before playbackTime is read, so a directly connected receiver that reports a new
    // moment through onPlaybackDateTimeChanged still gets it into the editor.
    emit stopPlayback();
    editor_->setTime(playbackTime);
    showEditorPanel();
}

void UiBookMarkDialog::on_editPushButton_clicked() {
    const QModelIndexList selected = ui->bookmarkTableWidget->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    // With several rows selected, the first one in the list is edited.
    const int row = selected.first().row();
    showEditor();
    // Has to precede setMark, because setEditMode clears the mark field.
    editor_->setEditMode(1);
    // A persistent index follows its row when rows above it are removed and turns invalid when the
    // row itself goes, which a plain row number would not do.
    editedIndex = QPersistentModelIndex(selected.first());
    editor_->setTime(ui->bookmarkTableWidget->item(row, TimeColumn)->data(kTimeRole).toDateTime());
    editor_->setMark(ui->bookmarkTableWidget->item(row, MarkColumn)->text());
    showEditorPanel();
}

void UiBookMarkDialog::on_deletePushButton_clicked() {
    QTableWidget* table = ui->bookmarkTableWidget;
    bool removed = false;
    // Runs from the bottom because removeRow moves the later rows up. With rows 1 and 2 ticked it
    // removes 2, then 1; counting upwards, the old row 2 would slip to index 1 and be skipped.
    for (int row = table->rowCount() - 1; row >= 0; --row) {
        const auto* cell = qobject_cast<UiSetupCheckBoxWidget*>(table->cellWidget(row, SelectColumn));
        if (cell != nullptr && cell->getCheckBox()->isChecked()) {
            table->removeRow(row);
            --count;
            removed = true;
        }
    }
    renumber();
    // Without a ticked row the store is not rewritten.
    if (removed) {
        saveAfterChange();
    }
}

void UiBookMarkDialog::renumber() {
    for (int row = 0; row < count; ++row) {
        ui->bookmarkTableWidget->item(row, NumberColumn)->setText(QString::number(row + 1));
    }
}

void UiBookMarkDialog::on_bookmarkTableWidget_doubleClicked(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const QTableWidget* table = ui->bookmarkTableWidget;
    const QUuid recorder(table->item(index.row(), ServerColumn)->data(kRecorderRole).toString());
    emit openPlayback(recorder, table->item(index.row(), TimeColumn)->data(kTimeRole).toDateTime());
}

void UiBookMarkDialog::onReceiveDvrDeleted() {
    // A hidden editor needs no refresh here, since the next Add refills its recorder list through
    // setEditMode(0).
    if (editorPanel_ != nullptr && editorPanel_->isVisible()) {
        editor_->onReceiveDvrDeleted();
    }
    // Labels are list positions, so once the first of three recorders has left the manager's list,
    // "DVR 3" becomes "DVR 2", while bookmarks of the deleted recorder stay with an empty label.
    relabelServers();
}

void UiBookMarkDialog::relabelServers() {
    for (int row = 0; row < count; ++row) {
        QTableWidgetItem* server = ui->bookmarkTableWidget->item(row, ServerColumn);
        server->setText(serverLabel(server->data(kRecorderRole).toString()));
    }
}

void UiBookMarkDialog::onBookMarkEditorClosed(bool applied) {
    // Mode 0 appends a row; otherwise just the mark of the remembered row is replaced, and its
    // time and recorder stay. If that row is gone, or the editor was cancelled, nothing is
    // written.
    if (applied && editor_->getEditMode() == 0) {
        addEditedBookmark();
        saveAfterChange();
    } else if (applied && editedIndex.isValid()) {
        ui->bookmarkTableWidget->item(editedIndex.row(), MarkColumn)->setText(editor_->getMark());
        saveAfterChange();
    }
    editedIndex = QPersistentModelIndex();
    ui->bookmarkTableWidget->clearSelection();
    editorPanel_->hide();
}

void UiBookMarkDialog::addEditedBookmark() {
    const DvrConnectionInfo recorder =
        manager != nullptr ? manager->getDvrConnectionInfoByUUID(editor_->getDeviceUuid()) : DvrConnectionInfo();
    StoredBookmark bookmark;
    bookmark.address = recorder.ip;
    bookmark.port = recorder.port;
    bookmark.userName = recorder.username;
    bookmark.recorder = recorder.dvrId.toString();
    // Taken from the dialog's own QDateTime instead of the editor's text, which has lost the
    // fraction of a second.
    bookmark.time = playbackTime;
    bookmark.mark = editor_->getMark();
    appendRow(bookmark, editor_->getDeviceName(), Qt::AlignCenter);
    ui->bookmarkTableWidget->scrollToBottom();
}

void UiBookMarkDialog::onPlaybackDateTimeChanged(QDateTime time) {
    playbackTime = time;
    emit curDateTimeChanged(time);
}

void UiBookMarkDialog::showEditor() {
    if (editorPanel_ != nullptr) {
        return;
    }
    editorPanel_ = new UiBaseWidget(this, QStringLiteral(" %1").arg(tr("Bookmark Editor")), 0, false, 0);
    // The panel is the editor's parent, so deleting the panel in the destructor deletes the editor
    // with it.
    editor_ = new UiBookMarkEditor(editorPanel_);
    editorPanel_->setContentWidget(editor_);
    connect(editor_, &UiBookMarkEditor::closeBookMarkEditor, this, &UiBookMarkDialog::onBookMarkEditorClosed);
    connect(editor_, &UiBookMarkEditor::openSoftKeyboard, this, &UiBookMarkDialog::openSoftKeyboard);
    editorPanel_->setFrameWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    editorPanel_->setWindowModality(Qt::WindowModal);
    editorPanel_->setResizable(false);
    // Centred by the size it will show with, not the size it has before its layout first ran.
    editorPanel_->ensurePolished();
    editorPanel_->adjustSize();
    // Half the difference in size is the offset within the dialog: 600 wide against 400 gives 100,
    // and a larger panel gives a negative offset and overhangs evenly. mapToGlobal is needed
    // because a top-level window is moved in screen coordinates.
    const QPoint centre((width() - editorPanel_->width()) / 2, (height() - editorPanel_->height()) / 2);
    editorPanel_->move(mapToGlobal(centre));
}

void UiBookMarkDialog::showEditorPanel() {
    editorPanel_->raise();
    editorPanel_->show();
}
