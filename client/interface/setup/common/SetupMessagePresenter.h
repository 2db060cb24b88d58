#pragma once

#include <QString>

class QWidget;

// How the request classes show a message to the operator. They are logic and reach no widget, so the
// setup window installs the client's message box here (registerSetupPages); until then a message goes only
// to the client log. GUI thread only.
using SetupMessagePresenter = int (*)(const QString& title, const QString& text, int type, QWidget* parent);

// The message box type of a warning with one "OK" button.
constexpr int kWarningMessageType = 3;

void setSetupMessagePresenter(SetupMessagePresenter presenter);
// A warning without a parent, through the installed presenter.
void showSetupWarning(const QString& title, const QString& text);
