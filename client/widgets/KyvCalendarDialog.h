#pragma once

#include <QDate>
#include <QDialog>

class QDateTimeEdit;

namespace Ui {
class KyvCalendarDialog;
}

// A frameless pop-up calendar under a date edit, in the user-interface language's locale. The chosen date
// goes out as newDateSelected, which also sets the bound edit. Bind it with setDateEdit before showing it.
// GUI thread only.
class KyvCalendarDialog : public QDialog {
    Q_OBJECT
public:
    explicit KyvCalendarDialog(QWidget* parent = nullptr);
    ~KyvCalendarDialog() override;

    void setDateEdit(QDateTimeEdit* edit);

signals:
    void activated(QDate date);
    void newDateSelected(QDate date);

private slots:
    void on_calendarWidget_activated(QDate date);
    void on_calendarWidget_clicked(QDate date);
    void on_calendarWidget_currentPageChanged(int year, int month);
    void on_calendarWidget_selectionChanged();

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLanguageLocale();
    void placeUnderEdit();

    Ui::KyvCalendarDialog* ui_;
    QDateTimeEdit* dateEdit_ = nullptr;
};
