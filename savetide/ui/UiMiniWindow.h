#pragma once

#include <QPoint>
#include <QWidget>

#include "BackupStatus.h"

class UiAnimatedLabel;

// The small always-on-top window that stands in for the main window while it is minimised: it animates
// while a backup runs and brings the main window back on a double click. GUI thread only.
class UiMiniWindow : public QWidget {
    Q_OBJECT
public:
    explicit UiMiniWindow(QWidget* parent);

    UiAnimatedLabel* label() const { return label_; }
    BACKUP_STATUS backupState() const { return state_; }

signals:
    void showWindow();

public slots:
    void changeBackupState(BACKUP_STATUS status);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyState();

    UiAnimatedLabel* label_;
    BACKUP_STATUS state_ = static_cast<BACKUP_STATUS>(0);
    QPoint pressPosition_;
    bool dragging_ = false;
};
