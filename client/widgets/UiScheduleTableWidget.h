#pragma once

#include <QColor>
#include <QTableWidget>

#include <array>

// The paintable hour grid of the schedule setup pages: a left-button press or drag paints the cells under
// the pointer with the colour of the chosen mode (a palette index set by the owner; nothing is painted
// before one is chosen), and the corner button fills every cell. Each paint emits modified(). The owner
// makes the rows, columns and items and reads the colours back. GUI thread only.
class UiScheduleTableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit UiScheduleTableWidget(QWidget* parent);

    static constexpr int kPaletteSize = 7;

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
    std::array<QColor, kPaletteSize> palette_;
};

// Fixes a schedule table of 24 hour columns and 7 day rows to exactly the size of its contents, with a day
// column as wide as its widest label.
void adjustScheduleTableSize(QTableWidget* table);
