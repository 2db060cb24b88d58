/*
 * Closes message boxes for tests that would otherwise block on them, and fills a recorder store in
 * bulk before the manager starts. The timer still fires inside a box's own event loop, so answer()
 * can record the box and click it away while the test waits in the call that opened it.
 */
#include "NvrPageFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "core/RecorderStore.h"

namespace nvrtest {

MessageBoxAnswerer::MessageBoxAnswerer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
    poll_.start(10);
}

void MessageBoxAnswerer::answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    boxes_.append({box->windowTitle(), box->text()});
    box->buttons().first()->click();
}

QStringList MessageBoxAnswerer::texts() const {
    QStringList all;
    for (const auto& box : boxes_) {
        all << box.second;
    }
    return all;
}

void NvrPageFixture::storeBulk() const {
    RecorderStore recorderStore;
    QList<DvrConnectionInfo> list;
    recorderStore.prepareNvrFolder(list);
    // The list was handed to prepareNvrFolder(); emptying it makes sure that the list file names
    // just the entries made here.
    list.clear();
    for (int made = 0; made < bulkRecorderCount; ++made) {
        DvrConnectionInfo entry;
        entry.dvrId = QUuid::createUuid();
        entry.ip = QStringLiteral("127.0.0.1");
        entry.port = bulkRecorderPort;
        entry.username = QStringLiteral("ops");
        ASSERT_TRUE(recorderStore.writeDvrIni(entry));
        list.append(entry);
    }
    ASSERT_TRUE(recorderStore.writeDvrList(list));
}

QAbstractButton* buttonWithText(QWidget* parent, const QString& text) {
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

} // namespace nvrtest
