#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "interface/emap/EmapMapData.h"

class DVRConnectManager;

namespace Ui {
class UiEmapSettingDialog;
}

// The settings of one map: its name, its kind (recorder map or local map), its recorder and its picture.
// Accepting writes them into the map's record and copies a chosen picture into the e-map folder, the
// previous picture kept as "<name>.old" for the frame's "OK" or "Cancel". GUI thread only.
class UiEmapSettingDialog : public QDialog {
    Q_OBJECT
public:
    // `map` is edited in place; `serverMapIdList` holds per recorder position the map number of its
    // recorder map (empty when none); `parentIsLocal` allows changing the kind and the recorder.
    UiEmapSettingDialog(QWidget* parent, EmapMapData* map, QList<QString>* serverMapIdList,
                        bool parentIsLocal);
    ~UiEmapSettingDialog() override;
    UiEmapSettingDialog(const UiEmapSettingDialog&) = delete;
    UiEmapSettingDialog& operator=(const UiEmapSettingDialog&) = delete;

    // The file a chosen picture goes to, for the path and recorder the map had when the dialog opened.
    QString pictureTarget(const QString& path) const;

public slots:
    void on_btnBrowser_clicked();
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_btnDVR_toggled(bool checked);

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setButtonTexts();
    void showMap(bool parentIsLocal);
    void fillRecorders(const QList<QString>* serverMapIdList);
    static QString recorderText(int index);
    bool copyPicture(const QString& path);
    void takeRecorder();

    Ui::UiEmapSettingDialog* ui;
    EmapMapData* map;
    DVRConnectManager* manager;
    bool imageChosen = false;
    QString lastFolder;
    QString imagePath;
};
