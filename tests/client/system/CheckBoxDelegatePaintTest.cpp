// ChedkBoxDelegate drawn into images from the program folder: the check images of the two states.
#include "setup/system/ChedkBoxDelegate.h"
#include "setup/system/UiSystemTableModel.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// Paints one check cell without a view: the option takes the part of the view and gives the
// delegate the cell's rectangle and its state, and the text in the model decides the image.
QImage drawCheckCell(const QString& state, QStyle::State viewState = QStyle::State_Enabled) {
    UiSystemTableModel model;
    model.setCheckBoxColumn(0);
    model.appendRows(1);
    model.setData(model.index(0, 0), state);

    QImage image(60, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = viewState;
    ChedkBoxDelegate().paint(&painter, option, model.index(0, 0));
    // Painting ends before the image is returned, so no active painter refers to it any more.
    painter.end();
    return image;
}

TEST(ChedkBoxDelegatePaint, DrawsTheCheckedAndTheUncheckedImage) {
    const QImage checked = drawCheckCell("1");
    const QImage unchecked = drawCheckCell("0");
    const QRect indicator = ChedkBoxDelegate::indicatorRect(checked.rect());
    const QPoint centre = indicator.topLeft() + QPoint(indicator.width() / 2, indicator.height() / 2);
    // The mark of "SelectIcon/2-up.png" crosses the centre; "1-up.png" is white there.
    EXPECT_LT(qGray(checked.pixel(centre)), 128);
    // The two limits leave a gap between dark and light, so slight differences in scaling do not
    // matter.
    EXPECT_GT(qGray(unchecked.pixel(centre)), 200);
    EXPECT_NE(checked, drawCheckCell("0"));
    // A text that is neither "1" nor "0" draws as unchecked.
    EXPECT_EQ(drawCheckCell("x"), unchecked);
}

// The pixel at (1, 1) lies near the cell's corner and shows the background.
TEST(ChedkBoxDelegatePaint, ASelectedRowHasTheSelectionColour) {
    const QImage selected = drawCheckCell("0", QStyle::State_Enabled | QStyle::State_Selected);
    EXPECT_EQ(QColor(selected.pixel(1, 1)), QColor(208, 187, 251));
    EXPECT_EQ(QColor(drawCheckCell("0").pixel(1, 1)), QColor(Qt::white));
}

} // namespace
