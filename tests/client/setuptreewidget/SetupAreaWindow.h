#pragma once

#include <QFrame>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "setup/SetupAreaOwner.h"

namespace setuptreewidgettest {

// A main window of the test that offers a setup area and notes what the setup tree shows in it.
class SetupAreaWindow : public QMainWindow, public SetupAreaOwner {
public:
    void setSetupPageWidget(QWidget* page) override { pages.append(page); }
    void setSetupTitle(const QString& text) override { titles.append(text); }
    QFrame* getSetupBaseFrame() const override { return nullptr; }
    QScrollArea* getScrollArea() const override { return nullptr; }
    D3DRender* getD3DRender() override { return nullptr; }

    QList<QPointer<QWidget>> pages;
    QStringList titles;
};

} // namespace setuptreewidgettest
