// The check column in a QTableView: clicks on the delegate's indicator, selection changes through the
// selection model, a sorting proxy between view and model, and the trace lines in the client log.
#include "ScopedDataFolder.h"
#include "ModelTesterWatch.h"
#include "setup/system/ChedkBoxDelegate.h"
#include "setup/system/SystemSortFilterProxyModel.h"
#include "setup/system/UiSystemTableModel.h"

#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The check column stands between the id in column 0 and the text in column 2 that the proxy tests
// sort by.
constexpr int kCheckColumn = 1;

// A table of three rows, ids "a", "b", "c", with its check column in a view wired as the pages wire it.
class CheckTableView : public ::testing::Test {
protected:
    // Fills the model first, then puts it into the view, directly or through the proxy, and
    // connects the selection last. A test calls it once, before any click; a proxy's sort column
    // is set before and its sorting asked for after.
    void wire(QAbstractItemView::SelectionMode mode, SystemSortFilterProxyModel* proxy = nullptr) {
        model.setColumnCount(3);
        model.setCheckBoxColumn(kCheckColumn);
        model.appendRows(3);
        const QStringList ids{"a", "b", "c"};
        // Chosen so that sorting moves every row: ascending gives a, m, z, the source rows 2, 0,
        // 1, and descending gives 1, 0, 2.
        const QStringList sortTexts{"m", "z", "a"};
        for (int row = 0; row < 3; ++row) {
            model.setData(model.index(row, 0), ids.at(row));
            model.setData(model.index(row, 2), sortTexts.at(row));
        }
        view.setSelectionMode(mode);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        if (proxy != nullptr) {
            proxy->setSourceModel(&model);
            view.setModel(proxy);
        } else {
            view.setModel(&model);
        }
        view.setItemDelegateForColumn(model.getCheckBoxColumn(), &delegate);
        // setModel gives the view a new selection model, so the model and the delegate can be told
        // of it only now. The model also gets the proxy, as the selection then speaks of proxy
        // rows.
        model.setSelectionModel(view.selectionModel(), view.selectionMode(), proxy);
        delegate.setSelectionModel(view.selectionModel(), view.selectionMode());
        view.resize(400, 200);
        view.show();
        // The clicks need the cells' final rectangles, which a view has once it is laid out and
        // shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void TearDown() override { EXPECT_EQ(tester.failures(), QStringList()); }

    // Takes a row as the view shows it, so with a proxy this is the proxy's row. visualRect
    // answers in viewport coordinates, which is why the clicks go to the viewport and not to the
    // view.
    QPoint indicatorCentre(int row) const {
        return ChedkBoxDelegate::indicatorRect(view.visualRect(view.model()->index(row, kCheckColumn))).center();
    }
    void clickIndicator(int row) { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, indicatorCentre(row)); }
    // "1" or "0" as the check state of the row's check cell says.
    QString checkText(int row) const {
        // Asks the source model, not the view's: row is a source row even when a proxy sorts the
        // view.
        return model.data(model.index(row, kCheckColumn), Qt::CheckStateRole).toInt() == Qt::Checked ? "1" : "0";
    }
    QList<int> selectedRows() const {
        QList<int> rows;
        for (const QModelIndex& index : view.selectionModel()->selectedRows()) {
            rows.append(index.row());
        }
        // The selection model lists rows in no promised order, so they are sorted to be compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    QString logText() const {
        QFile log(QString::fromStdString(data.dataFile("PldLog/PldLog_1.txt")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Members are built in this order and destroyed in reverse: the data folder is there before
    // the model and outlives it, and the view goes before the delegate and the model it points to.
    testsupport::ScopedDataFolder data;
    UiSystemTableModel model;
    ModelTesterWatch tester{&model};
    ChedkBoxDelegate delegate;
    QTableView view;
};

// The second click moves check and selection from row 0 to row 1; the third, on the row already
// checked, clears both and leaves nothing selected.
TEST_F(CheckTableView, ClickingTheIndicatorInSingleSelectionChecksAndSelectsOnlyThatRow) {
    wire(QAbstractItemView::SingleSelection);
    clickIndicator(0);
    clickIndicator(1);
    EXPECT_EQ(checkText(1), "1");
    EXPECT_EQ(checkText(0), "0");
    EXPECT_EQ(selectedRows(), QList<int>{1});

    clickIndicator(1);
    EXPECT_EQ(checkText(1), "0");
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_TRUE(model.selectionChangedFlag);

    const QString log = logText();
    EXPECT_TRUE(log.contains("FUNC: UiSystemTableModel::onSelectionChanged")) << log.toStdString();
    // The click that checked row 1 and the one that cleared it leave different lines, so the log
    // tells the two ways apart.
    EXPECT_TRUE(log.contains("ChedkBoxDelegate::editorEvent ClearAndSelect Select table row 1"));
    EXPECT_TRUE(log.contains("ChedkBoxDelegate::editorEvent Unselect table row 1"));
    EXPECT_TRUE(log.contains("FUNC: ChedkBoxDelegate::editorEvent"));
}

// Unlike in single selection, the check of row 0 survives the click on row 2.
TEST_F(CheckTableView, ClickingAnotherIndicatorInMultiSelectionAddsItsRow) {
    wire(QAbstractItemView::MultiSelection);
    clickIndicator(0);
    clickIndicator(2);
    EXPECT_EQ(checkText(0), "1");
    EXPECT_EQ(checkText(2), "1");
    EXPECT_EQ(checkText(1), "0");
    EXPECT_EQ((selectedRows()), (QList<int>{0, 2}));
}

TEST_F(CheckTableView, AClickBesideTheIndicatorOrADoubleClickChangesNothing) {
    wire(QAbstractItemView::SingleSelection);
    // One pixel inside the cell's left edge, at the indicator's height: within the cell but
    // outside the indicator.
    const QPoint besideIndicator(view.visualRect(model.index(0, kCheckColumn)).left() + 1, indicatorCentre(0).y());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, besideIndicator);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, besideIndicator);
    EXPECT_EQ(checkText(0), "0");
    EXPECT_TRUE(selectedRows().isEmpty());
    // An editor opened by the double click would be a line edit below the view.
    EXPECT_EQ(view.findChild<QLineEdit*>(), nullptr);
}

// No click is involved here, so the check can only come from the model's own handling of the
// selection change.
TEST_F(CheckTableView, TheCheckColumnFollowsTheSelectionModel) {
    wire(QAbstractItemView::MultiSelection);
    QItemSelectionModel* selection = view.selectionModel();
    selection->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(checkText(2), "1");
    EXPECT_EQ(checkText(0), "0");
    selection->select(model.index(2, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(checkText(2), "0");
}

TEST_F(CheckTableView, ThroughASortedProxyTheCheckLandsOnTheSourceRowShown) {
    SystemSortFilterProxyModel proxy;
    proxy.setSortColumn(2);
    wire(QAbstractItemView::SingleSelection, &proxy);
    proxy.sort(2, Qt::DescendingOrder);
    // Descending by column 2 puts "z" first, which is source row 1.
    const int shownFirst = proxy.mapToSource(proxy.index(0, 0)).row();
    EXPECT_EQ(shownFirst, 1);

    view.selectionModel()->select(proxy.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(checkText(shownFirst), "1");
    // Had the proxy's row 0 been taken for a source row, the check would be on row 0.
    EXPECT_EQ(checkText(0), "0");
    EXPECT_EQ(checkText(2), "0");

    // A request to sort by the check column changes nothing: the order stays 1, 0, 2 and the sort
    // column 2. Sorting ascending by column 2 would have put source row 2 first.
    proxy.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(proxy.mapToSource(proxy.index(0, 0)).row(), 1);
    EXPECT_EQ(proxy.mapToSource(proxy.index(2, 0)).row(), 2);
    EXPECT_EQ(proxy.sortColumn(), 2);
}

TEST_F(CheckTableView, ThroughASortedProxyAClickChecksTheSourceRowShown) {
    SystemSortFilterProxyModel proxy;
    proxy.setSortColumn(2);
    wire(QAbstractItemView::SingleSelection, &proxy);
    proxy.sort(2, Qt::AscendingOrder);
    // Ascending puts "a" first, so the click on the view's row 0 must check source row 2.
    clickIndicator(0);
    EXPECT_EQ(checkText(2), "1");
    EXPECT_EQ(checkText(0), "0");
    EXPECT_EQ(checkText(1), "0");
}

} // namespace
