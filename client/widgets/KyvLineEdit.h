#pragma once

#include <QLineEdit>

// A line edit that empties itself whenever it gains the focus and reports focus changes, so that an owner
// can open the on-screen keyboard for it. GUI thread only.
class KyvLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KyvLineEdit(QWidget* parent = nullptr);

signals:
    void focussed(bool hasFocus);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
