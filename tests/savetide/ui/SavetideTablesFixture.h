#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUuid>

#include <memory>
#include <string>
#include <vector>

#include "OwnedManager.h"
#include "SavetideFiles.h"
#include "ScopedDataFolder.h"
#include "UiBackupWindow.h"
#include "UiSavetide.h"
#include "core/DvrConnectionInfo.h"
#include "core/RecorderStore.h"
#include "setup/system/ChedkBoxDelegate.h"

namespace savetidetables {

// One recorder in the data folder's recorder store, written before the connection manager reads it. Nothing
// answers at its address, so it is listed with an empty name, as before the program has connected.
struct ListedRecorder {
    ListedRecorder() {
        RecorderStore store;
        QList<DvrConnectionInfo> unused;
        store.prepareNvrFolder(unused);
        DvrConnectionInfo entry;
        entry.dvrId = QUuid::createUuid();
        entry.ip = QStringLiteral("127.0.0.1");
        entry.port = 1;
        entry.username = QStringLiteral("ops");
        stored = store.writeDvrIni(entry) && store.appendDvrList(entry.dvrId);
        id = entry.dvrId;
    }
    QUuid id;
    bool stored = false;
};

// The program's main window over the real controller on a temporary data folder holding one listed recorder.
class SavetideTables : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(recorder.stored);
        window = std::make_unique<UiBackupWindow>(true);
        form = window->mainForm();
    }

    std::vector<std::string> rows(const std::string& sql) const {
        return savetidefiles::sqliteRows(savetidefiles::savetideFile(dataFolder, "Savetide.db3"), sql)
            .value_or(std::vector<std::string>{"sqlite3 failed"});
    }

    template <typename Widget> Widget* child(const char* name) const {
        auto* found = form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QTableView* view(const char* name) const { return child<QTableView>(name); }
    QTabWidget* tabs() const { return child<QTabWidget>("backupTabWidget"); }
    static QString cell(const QTableView* table, int row, int column) {
        const QAbstractItemModel* model = table->model();
        return model->data(model->index(row, column)).toString();
    }
    static bool checked(const QTableView* table, int row) {
        const QAbstractItemModel* model = table->model();
        return model->data(model->index(row, 1), Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    // A click on the check box drawn in the row's check cell, as the operator makes it.
    static void clickCheckCell(QTableView* table, int row) {
        const QRect rect = table->visualRect(table->model()->index(row, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          ChedkBoxDelegate::indicatorRect(rect).center());
    }
    static void doubleClickCell(QTableView* table, int row, int column) {
        const QPoint centre = table->visualRect(table->model()->index(row, column)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
    }

    testsupport::ScopedDataFolder dataFolder;
    ListedRecorder recorder;
    OwnedManager manager;
    std::unique_ptr<UiBackupWindow> window;
    UiSavetide* form = nullptr;
};

} // namespace savetidetables
