#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <vector>

#include "SetupDialogFixture.h"

class QAbstractButton;
class QWidget;

namespace nvrtest {

// Answers every message box that comes up while it lives with its first button, and keeps the title and
// text of each.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer();

    QList<QPair<QString, QString>> boxes() const { return boxes_; }
    QStringList texts() const;

private:
    void answer();

    QTimer poll_;
    QList<QPair<QString, QString>> boxes_;
};

// The push button of the widget with that text; null when there is none.
QAbstractButton* buttonWithText(QWidget* parent, const QString& text);

// The setup dialogs' environment (a running manager, a registered main window) and a recorder store the
// test fills before the manager starts.
class NvrPageFixture : public setuptest::SetupDialogFixture {
protected:
    std::vector<managertest::StoredRecorder*> storedRecorders;
    // Recorders all at this port of 127.0.0.1, in place of the stored ones above; none when 0.
    int bulkRecorderCount = 0;
    uint16_t bulkRecorderPort = 0;

    DVRConnectManager* startManager() override {
        if (bulkRecorderCount > 0) {
            storeBulk();
        } else {
            store(storedRecorders);
        }
        return start();
    }
    // The list file is written once: appending each entry would rewrite it each time.
    void storeBulk() const;
    std::string nvrFile(const std::string& name) const { return dataFolder.dataFile("NVR/" + name); }
};

} // namespace nvrtest
