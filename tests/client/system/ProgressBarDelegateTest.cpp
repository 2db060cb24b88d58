// ProgressBarDelegate drawn into images: the percentage is bounded by 100 and a text that is no number is 0.
#include "setup/system/ProgressBarDelegate.h"
#include "setup/system/UiSystemTableModel.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// Paints one progress cell on a white image of fixed size, so equal percentages give equal pixels
// and images can be compared directly. The column exists before it is made the progress column,
// and the row before its text is set.
QImage drawCell(const QString& text) {
    UiSystemTableModel model;
    model.setColumnCount(1);
    model.setProgressColumn(0);
    model.appendRows(1);
    model.setData(model.index(0, 0), text);

    QImage image(120, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    ProgressBarDelegate().paint(&painter, option, model.index(0, 0));
    // Painting is finished before the image is handed out.
    painter.end();
    return image;
}

TEST(ProgressBarDelegate, AValueAbove100DrawsAFullBar) {
    EXPECT_EQ(drawCell("150"), drawCell("100"));
    // The unequal pairs matter too: a delegate that drew nothing would satisfy the equality above.
    EXPECT_NE(drawCell("100"), drawCell("0"));
    EXPECT_NE(drawCell("30"), drawCell("100"));
    EXPECT_NE(drawCell("30"), drawCell("0"));
}

TEST(ProgressBarDelegate, ATextThatIsNoNumberDrawsAsZero) {
    EXPECT_EQ(drawCell("abc"), drawCell("0"));
    EXPECT_EQ(drawCell(""), drawCell("0"));
}

} // namespace
