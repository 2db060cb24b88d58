// The S.M.A.R.T. dialog: Back is its only way out, and with no request for the attributes it shows none
// and asks the recorder for nothing.
#include <QButtonGroup>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/setup/common/IfSystemStorageSetting.h"
#include "setup/system/UiHddSmartDialog.h"
#include "setup/system/UiHddSmartTableModel.h"

namespace setuptest {
namespace {

class HddSmartDialogTest : public SetupRequestFixture {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use table and
    // back without checking them for null again.
    void SetUp() override {
        SetupRequestFixture::SetUp();
        setCurrentSetupDevice(a.dvrId);
        storage = std::make_unique<IfSystemStorageSetting>();
        dialog = std::make_unique<UiHddSmartDialog>(nullptr);
        table = dialog->findChild<QTableView*>("tableView");
        back = dialog->findChild<QPushButton*>("pushButton");
        ASSERT_NE(table, nullptr);
        ASSERT_NE(back, nullptr);
    }
    void TearDown() override {
        // Ends the dialog ahead of the base teardown. The storage object lives until the fixture
        // itself is destroyed, so the pointer handed to setStorageSetting outlasts the dialog.
        dialog.reset();
        SetupRequestFixture::TearDown();
    }

    std::unique_ptr<IfSystemStorageSetting> storage;
    std::unique_ptr<UiHddSmartDialog> dialog;
    QTableView* table = nullptr;
    QPushButton* back = nullptr;
};

TEST_F(HddSmartDialogTest, BackIsTheOnlyButtonAndHidesTheDialog) {
    dialog->setModal(true);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), "Hard S.M.A.R.T.");
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        EXPECT_EQ(button->isVisible(), button == back) << button->text().toStdString();
    }
    // Hiding a button does not take it out of its QButtonGroup, so the count stays at 3 although
    // only Back can be seen.
    EXPECT_EQ(dialog->findChild<QButtonGroup*>()->buttons().size(), 3);
    EXPECT_EQ(back->text(), "Back");
    EXPECT_EQ(table->size(), QSize(504, 444));
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_NE(qobject_cast<UiHddSmartTableModel*>(table->model()), nullptr);

    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(HddSmartDialogTest, RefreshingShowsNoAttributeAndSendsNothing) {
    // This first refresh runs with neither a storage setting nor a disk record set, so the dialog
    // has to cope without both.
    dialog->refreshSmart();
    dialog->setStorageSetting(storage.get());
    dialog->setDiskListRecord(storage->getDiskListRecord());
    // Opens the same dialog three times, since rows left over from an earlier opening would add up
    // and show in the row count.
    for (int opening = 0; opening < 3; ++opening) {
        dialog->setModal(true);
        dialog->show();
        dialog->refreshSmart();
        QTest::mouseClick(back, Qt::LeftButton);
    }
    EXPECT_EQ(table->model()->rowCount(), 0);
    // Covers all four refreshes, the one before the setup and the three in the loop.
    EXPECT_TRUE(callNames().empty());
}

} // namespace
} // namespace setuptest
