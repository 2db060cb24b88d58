#include "search/SearchResults.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardItemModel>
#include <QTableView>

#include <cstring>

#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "interface/search/IfEventLogViewer.h"
#include "interface/shell/UiGlobalHolder.h"

namespace SearchResults {

QString errorText(KyvCode code, KyvCode detail) {
    constexpr KyvCode kNoDetail = 1;
    QString text = UiGlobalHolder::getInstance()->getErrorText(code);
    if (detail != kNoDetail)
        text += u'\n' + UiGlobalHolder::getInstance()->getErrorText(detail);
    return text;
}

void keepLastRows(QStandardItemModel* model, int numberColumn, int most) {
    if (model->rowCount() <= most)
        return;
    model->sort(numberColumn, Qt::AscendingOrder);
    model->removeRows(0, model->rowCount() - most);
}

void showPage(QTableView* table, QStandardItemModel* model, int numberColumn, int most) {
    keepLastRows(model, numberColumn, most);
    table->scrollToBottom();
    table->setSortingEnabled(true);
}

void exportTable(QWidget* panel, const QString& caption, QStandardItemModel* model) {
    if (model->rowCount() == 0)
        return;
    const QString path =
        QFileDialog::getSaveFileName(panel, caption, QDir::currentPath(), QStringLiteral("*.csv"));
    if (!path.isEmpty())
        IfEventLogViewer::saveToFile(path, model);
}

void startAfter(KyvTime& start, const KyvTime& last) {
    start.high = last.high;
    start.low = last.low + 1;
}

QStandardItem* cameraItem(int32_t channel, int role) {
    const bool named = channel >= 0;
    auto* camera = new QStandardItem(named ? QString::number(channel + 1) : QString());
    camera->setData(named ? channel : -1, role);
    return camera;
}

QStandardItem* timeItem(uint32_t seconds, int role) {
    const QDateTime at = WallClockSeconds::toLocal(seconds);
    auto* time = new QStandardItem(at.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
    time->setData(at, role);
    return time;
}

QString latin1Text(const char* text, size_t size) {
    return QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, size)));
}

} // namespace SearchResults
