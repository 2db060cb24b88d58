#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "QuorSetting.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The widgets of the alarm status page's sensor tab or relay tab.
struct AlarmIoTabWidgets {
    QComboBox* combo;
    QLineEdit* name;
    QLineEdit* card;
    QLineEdit* input;
    QPlainTextEdit* description;
    QFrame* testFrame;
    QLabel* lowLabel;
    QLabel* highLabel;
    QPushButton* testButton;
};

// What the sensor and relay tabs share: the list of the record's sensors or relays, the four fields of the
// one shown, which the tab stores back into its record slot before another is shown, and the test display.
// The field edits are reported by edited() except while a slot is loaded. GUI thread only.
class AlarmIoTab : public QObject {
    Q_OBJECT

public:
    // `itemText` names the list's items ("Sensor" or "Relay", translated in the page's context).
    AlarmIoTab(const AlarmIoTabWidgets& widgets, AlarmIoSettings* record, const char* itemText, QObject* parent);

    // Empties the list, then lists the record's sensors or relays (at most 96); the first one is shown.
    void fillList();
    // Shows the list's entry `index` after storing the shown one; -1 shows nothing.
    void show(int index);
    // Writes the shown one's fields into its record slot.
    void storeShown();
    // -1 when nothing is shown.
    int current() const { return current_; }
    void setCurrent(int index);

    // The test display: idle (button "Test", frame white, no level) or a level (button "Stop").
    void showTestIdle();
    void showLevel(bool high);
    // The level display without touching the button: "Low" on lime or "High" on red.
    void showLevelOnly(bool high);
    // True from showLevel to showTestIdle: the button reads "Stop".
    bool testing() const { return testing_; }
    // The texts that follow the language and the test state, after the form's texts were translated again.
    void retranslate();

    // Removes the character before the cursor while the description is longer than 63 characters.
    void limitDescription();

    // The combo's minimum width for the item text.
    void adjustComboWidth();

signals:
    void edited();

private:
    void connectEdits();
    void cutEdits();
    void load(int index);
    // "Sensor 01" for index 0.
    QString itemLabel(int index) const;

    AlarmIoTabWidgets widgets_;
    AlarmIoSettings* record_;
    const char* itemText_;
    int current_ = -1;
    bool limiting_ = false;
    bool testing_ = false;
    QList<QMetaObject::Connection> edits_;
};
