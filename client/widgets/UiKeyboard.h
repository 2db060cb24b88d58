#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>

#include <array>

namespace Ui {
class UiKeyboard;
}
class QPushButton;
class QSignalMapper;

// The on-screen keyboard of touch consoles: a frameless, always-on-top tool window of 53 keys that never
// takes the focus. It follows the application's focus, remembers the last focused widget outside itself and
// delivers each key to it as a key press. The user drags it by its border band. One instance, owned by the
// UI globals holder; GUI thread only.
class UiKeyboard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kKeyCount = 53;

    explicit UiKeyboard(QWidget* parent = nullptr);
    ~UiKeyboard() override;

signals:
    void escButtonClicked();

public slots:
    void show(QWidget* pWhoActKeyBoard, bool bShow);
    void saveFocusWidget(QWidget* oldFocus, QWidget* newFocus);
    void on_btnCaps_clicked(bool checked);
    void on_btnShift_clicked(bool checked);
    void on_btnEsc_clicked();
    void OnBtnKeyClicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void collectKeys();
    void setKeyTexts();
    void setToolTips();
    void recaption();
    void releaseShift();
    bool inBorderBand(const QPoint& position) const;

    Ui::UiKeyboard* form_;
    bool caps_ = false;
    bool shift_ = false;
    bool shown_ = false;
    QPoint pressPos_;
    QPoint pressGlobal_;
    bool dragging_ = false;
    QPointer<QWidget> target_;
    QPointer<QWidget> requester_;
    std::array<QPushButton*, kKeyCount> keys_{};
    QSignalMapper* mapper_;
    // The letter case the captions show now; they are rewritten only when the wanted case differs.
    bool upperCaseShown_ = false;
};
