#pragma once

// One of the camera status page's small dialogs over a running connection manager and a registered main
// window at (100, 50) of 1024 x 768, as the page builds it (no parent), with what the tests read of it and
// the calls of its timer slot, made directly to count ticks.

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <memory>

#include "SetupDialogFixture.h"
#include "setup/UiDialogTitleBar.h"

namespace camerasearchtest {

inline QString titleOf(const QDialog& dialog) {
    return dialog.findChild<UiDialogTitleBar*>()->findChild<QLabel*>()->text();
}

inline bool buttonShown(const QDialog& dialog, int buttonId) {
    return !dialog.findChild<QButtonGroup*>()->button(buttonId)->isHidden();
}

// The soft-keyboard button is the one button of the dialog's own row without a text.
inline bool keyboardButtonShown(const QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->text().isEmpty() && !button->isHidden()) {
            return true;
        }
    }
    return false;
}

template <typename Dialog>
class CameraDialogFixture : public setuptest::SetupDialogFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetupDialogFixture::SetUp());
        mainWindow.setGeometry(100, 50, 1024, 768);
        dialog = std::make_unique<Dialog>(nullptr);
    }
    void TearDown() override {
        dialog.reset();
        SetupDialogFixture::TearDown();
    }

    QString title() const { return titleOf(*dialog); }
    bool shown(int buttonId) const { return buttonShown(*dialog, buttonId); }
    bool keyboardButtonShown() const { return camerasearchtest::keyboardButtonShown(*dialog); }
    void tick(int times) {
        for (int done = 0; done < times; ++done) {
            dialog->timeFunction();
        }
    }
    void changeLanguage() {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(dialog.get(), &change);
    }

    std::unique_ptr<Dialog> dialog;
};

} // namespace camerasearchtest
