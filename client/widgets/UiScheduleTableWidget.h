#pragma once

#include <QColor>
#include <QList>
#include <QTableWidget>

// The paintable hour grid of the schedule setup pages: a left-button press or drag paints the cells under
// the pointer with the colour of the chosen mode (an index of the palette `colorList`, which the owner may
// empty and refill; nothing is painted while the mode is no index of it), and the corner button fills every
// cell. Each paint emits modified(). The owner makes the rows, columns and items and reads the colours back.
// GUI thread only.
class UiScheduleTableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit UiScheduleTableWidget(QWidget* parent);

    // Seven colours at first; painting always uses the list as it is now.
    QList<QColor>& colorList() { return colorList_; }

signals:
    void modified();

public slots:
    void setMode(int mode);
    void onCornerButtonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool hasPaletteMode() const;
    void paintCellAt(const QPoint& position);

    int mode_ = -1;
    QList<QColor> colorList_;
};

// Fixes a schedule table of 24 hour columns and 7 day rows to exactly the size of its contents, with a day
// column as wide as its widest label.
void adjustScheduleTableSize(QTableWidget* table);
