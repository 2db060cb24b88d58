#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QWidget>

namespace panels {

// Runs this test program again with the environment and the gtest filter; true when it ended with 0.
bool runChild(const QProcessEnvironment& environment, const QString& filter);

// The offscreen platform with two screens of 1920 x 1080 side by side.
QProcessEnvironment twoScreens();

// A left-button drag on a top-level widget: press at from, move by the offset, release there.
void drag(QWidget* widget, QPoint from, QPoint by);

// A mouse move without button, as the window system sends it while the pointer hovers.
void hover(QWidget* widget, QPoint at);

// A content whose minimum size hint is fixed.
class HintedContent : public QWidget {
public:
    explicit HintedContent(QSize hint) : hint_(hint) {}
    QSize minimumSizeHint() const override { return hint_; }

private:
    QSize hint_;
};

} // namespace panels
