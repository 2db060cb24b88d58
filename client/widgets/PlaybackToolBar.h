#pragma once

#include "widgets/UiToolBar.h"

#include <memory>

class QAction;
class UiToolButton;
class UiToolMenu;

// The main window's tool bar of the playback mode: Search with its menu of event and visual search, and on
// the main monitor (index 0) also E-Map and POS Log. The main window connects the buttons and the menu's
// actions. Getters give null for a button not made.
class PlaybackToolBar : public UiToolBar {
    Q_OBJECT
public:
    PlaybackToolBar(QWidget* parent, int monitorIndex);
    ~PlaybackToolBar() override;

    void setEmapEnabled(bool enabled);
    void setPosLogEnabled(bool enabled);

    UiToolButton* getEmapButton() const { return emapButton_.get(); }
    UiToolButton* getSearchButton() const { return searchButton_.get(); }
    UiToolButton* getPosLogButton() const { return posLogButton_.get(); }
    UiToolMenu* getSearchMenu() const { return searchMenu_; }
    QAction* getEventSearchAction() const { return eventSearchAction_; }
    QAction* getVisualSearchAction() const { return visualSearchAction_; }
    QAction* getIntelligentSearchAction() const { return intelligentSearchAction_; }

private:
    std::unique_ptr<UiToolButton> addButton(const QString& text, const QString& folder, const QString& name,
                                            int width);
    void makeSearchMenu();

    int monitorIndex_;
    std::unique_ptr<UiToolButton> emapButton_;
    std::unique_ptr<UiToolButton> searchButton_;
    std::unique_ptr<UiToolButton> posLogButton_;
    UiToolMenu* searchMenu_ = nullptr;
    QAction* eventSearchAction_ = nullptr;
    QAction* visualSearchAction_ = nullptr;
    QAction* intelligentSearchAction_ = nullptr;
};
