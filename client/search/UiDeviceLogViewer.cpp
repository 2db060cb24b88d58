/*
 * Keeps a table of recorder status that is rebuilt from scratch with each result. A timer tick
 * emits refreshInfo, which is queued to the worker object; its rows come back through a queued
 * signal, and onReceiveResult replaces the table's contents with them. Alarm notices take a
 * separate way, straight into the worker, and do not touch the table themselves. The context menu
 * changes the timer's interval, and floating or docking the panel shows or hides the detail
 * columns.
 */
#include "search/UiDeviceLogViewer.h"

#include <QActionGroup>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QStandardItemModel>
#include <QTimer>
#include <QtDebug>

#include <iterator>

#include "interface/search/IfDeviceLogViewer.h"
#include "ui_UiDeviceLogViewer.h"

namespace {

constexpr int kStatusColumnWidths[] = {110, 110, 100, 155, 110, 170, 110, 170};
// Address, bandwidth, free space, time and video loss: shown only in the floating window.
constexpr int kStatusDetailColumns[] = {1, 3, 4, 5, 7};
const char* const kStatusTimeFormat = "yyyy/MM/dd hh:mm:ss";
const char* const kStatusChoiceIcon = "./images/SelectIcon/3-up.png";
const char* const kStatusCurrentIcon = "./images/SelectIcon/4-up.png";
constexpr int kStatusMenuOffset = 5;

QString statusVideoLossText(const DeviceLogInfo& row) {
    QString text;
    // Cameras are counted from 0 and shown from 1: loss on cameras 0 and 3 gives "1 4 ".
    // cameraCount must not exceed the number of videoLoss entries.
    for (int camera = 0; camera < row.cameraCount; ++camera) {
        if (row.videoLoss[static_cast<size_t>(camera)])
            text += QStringLiteral("%1 ").arg(camera + 1);
    }
    return text;
}

} // namespace

UiDeviceLogViewer::UiDeviceLogViewer(QWidget* parent)
    : QFrame(parent), form(std::make_unique<Ui::UiDeviceLogViewer>()),
      logic(std::make_unique<IfDeviceLogViewer>()), model(new QStandardItemModel(this)),
      refreshTimer(new QTimer(this)) {
    form->setupUi(this);
    form->tableView->setModel(model);
    // The header labels give the model its eight columns. Hiding and sizing a column work only
    // once it exists, so this comes first.
    setHeaders();
    setDetailColumnsHidden(true);
    form->tableView->resizeColumnsToContents();
    for (int column = 0; column < static_cast<int>(std::size(kStatusColumnWidths)); ++column)
        form->tableView->setColumnWidth(column, kStatusColumnWidths[column]);
    connect(this, &UiDeviceLogViewer::refreshInfo, logic.get(), &IfDeviceLogViewer::onRefreshInfo,
            Qt::QueuedConnection);
    connect(logic.get(), &IfDeviceLogViewer::receiveResult, this, &UiDeviceLogViewer::onReceiveResult,
            Qt::QueuedConnection);
    connect(logic.get(), &IfDeviceLogViewer::receiveError, this, &UiDeviceLogViewer::onReceiveError,
            Qt::QueuedConnection);
    connect(refreshTimer, &QTimer::timeout, this, &UiDeviceLogViewer::onUpdateTimerTimeout);
    connect(this, &QWidget::customContextMenuRequested, this,
            &UiDeviceLogViewer::onCustomContextMenuRequested);
    // A single early refresh, since the repeating timer below first fires only after a whole
    // interval, 180000 ms by default.
    QTimer::singleShot(kFirstRefreshMs, this, &UiDeviceLogViewer::refreshInfo);
    setContextMenuPolicy(Qt::CustomContextMenu);
    refreshTimer->start(intervalMs);
}

// The worker's thread ends with it; rows it still hands over are dropped with this panel.
UiDeviceLogViewer::~UiDeviceLogViewer() {
    refreshTimer->stop();
    logic.reset();
}

void UiDeviceLogViewer::setHeaders() {
    form->groupBox->setTitle(QString());
    model->setHorizontalHeaderLabels({tr("Server Name"), tr("IP Address"), tr("Status"),
                                      tr("Network Bandwidth"), tr("Free Space"), tr("Present Server Time"),
                                      tr("Alarm Status"), tr("Video Loss")});
}

void UiDeviceLogViewer::setDetailColumnsHidden(bool hidden) {
    for (int column : kStatusDetailColumns)
        form->tableView->setColumnHidden(column, hidden);
}

void UiDeviceLogViewer::onReceiveResult(QList<DeviceLogInfo> rows) {
    // Removing the rows, rather than clearing the model, keeps the header labels.
    model->removeRows(0, model->rowCount());
    for (const DeviceLogInfo& row : rows)
        appendRow(row);
}

void UiDeviceLogViewer::appendRow(const DeviceLogInfo& row) {
    QStringList cells{row.label, row.address, row.connected ? tr("Connecting") : tr("Connect Failed!")};
    // A row whose queries stopped early knows none of the status values.
    const bool known = row.connected && row.statusRead;
    // The cells follow the order of setHeaders, and an unknown value still adds an empty one, so
    // that later values don't slip into a wrong column. Alarm state and video loss need only the
    // connection, not statusRead.
    cells << (known ? QStringLiteral("%1 Bps").arg(static_cast<uint32_t>(row.bandwidth)) : QString())
          << (known ? QStringLiteral("%1 MB").arg(row.freeSpaceMb) : QString())
          << (known ? row.serverTime.toString(kStatusTimeFormat) : QString())
          << (row.connected && row.alarmStatus != 0 ? tr("Trigger") : QString())
          << (row.connected ? statusVideoLossText(row) : QString());
    QList<QStandardItem*> items;
    for (const QString& cell : cells)
        items.append(new QStandardItem(cell));
    model->appendRow(items);
}

void UiDeviceLogViewer::onReceiveError(KyvCode code) {
    // An error is only logged; the table keeps the rows of the last result.
    qDebug() << "device log had error:" << code;
}

void UiDeviceLogViewer::onUpdateTimerTimeout() {
    emit refreshInfo();
}

void UiDeviceLogViewer::onReceiveAlarmNotify(QUuid recorder) {
    logic->setAlarmStatus(recorder, 1);
}

QMenu* UiDeviceLogViewer::buildIntervalMenu() {
    auto* menu = new QMenu(this);
    QMenu* intervals = menu->addMenu(tr("Interval Time"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (int minutes = 1; minutes <= kIntervalChoices; ++minutes) {
        QAction* action = intervals->addAction(QStringLiteral("%1 %2").arg(minutes).arg(tr("Minute")));
        // The delay travels with the action: the entry for 3 minutes holds 180000, which equals
        // the default interval and so gets the current-choice icon.
        action->setData(minutes * kMinuteMs);
        action->setIcon(QIcon(kStatusChoiceIcon));
        group->addAction(action);
        if (minutes * kMinuteMs == intervalMs)
            action->setIcon(QIcon(kStatusCurrentIcon));
        connect(action, &QAction::triggered, this,
                [this, action] { chooseInterval(action->data().toInt()); });
    }
    return menu;
}

void UiDeviceLogViewer::onCustomContextMenuRequested(const QPoint& pos) {
    QMenu* menu = buildIntervalMenu();
    // exec blocks until the menu closes, and a chosen entry has run chooseInterval by then, so the
    // menu can be deleted next. Its parent is the panel, so undeleted menus would pile up for as
    // long as the panel lives.
    menu->exec(mapToGlobal(pos) + QPoint(kStatusMenuOffset, kStatusMenuOffset));
    delete menu;
}

// The next refresh comes one full interval later, also when the interval stays.
void UiDeviceLogViewer::chooseInterval(int milliseconds) {
    intervalMs = milliseconds;
    refreshTimer->start(intervalMs);
}

void UiDeviceLogViewer::onTopLevelChanged(int floating) {
    // Updates are held back so that margins and columns change in one repaint; the call with false
    // needs its matching true at the end.
    setUpdatesEnabled(false);
    const bool detailed = floating != 0;
    form->tableView->horizontalHeader()->setStretchLastSection(detailed);
    if (detailed) {
        form->vLayout->setContentsMargins(15, 7, 15, 15);
        form->vLayoutGroup->setContentsMargins(10, 10, 10, 10);
    } else {
        form->vLayout->setContentsMargins(3, 2, 3, 10);
        form->vLayoutGroup->setContentsMargins(3, 10, 3, 10);
    }
    setDetailColumnsHidden(!detailed);
    setUpdatesEnabled(true);
}

void UiDeviceLogViewer::changeEvent(QEvent* event) {
    // Only the headers are translated here. Cells keep the old language until the next result
    // rebuilds the rows.
    if (event->type() == QEvent::LanguageChange)
        setHeaders();
    QFrame::changeEvent(event);
}
