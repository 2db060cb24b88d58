#pragma once

#include <QDialog>

class QVBoxLayout;

// A frameless dialog around an existing page widget; the page's widgetClose() rejects it.
class UiBaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit UiBaseDialog(QWidget* page);
    ~UiBaseDialog() override;

private:
    QVBoxLayout* layout_ = nullptr;
    QWidget* page_ = nullptr;
};
