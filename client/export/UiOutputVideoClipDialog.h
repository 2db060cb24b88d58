#pragma once

#include <QDateTime>
#include <QFrame>
#include <QUuid>
#include <QVector>

#include <array>
#include <vector>

#include "export/IfOutputVideoClipDialog.h"

class UiBaseWidget;
class UiOutputVideoClipAdvancedDialog;
class UiOutputVideoClipProgressBar;

namespace Ui {
class UiOutputVideoClipDialog;
}

// The clip export: shows the recorder, the period picked on the playback time line and the space the export
// needs, lets the operator choose key frames only, the text overlay, the save folder and further cameras of
// the same recorder (the "Advanced" window), and exports through its engine into "<save path>/<recorder
// address>/", showing the progress in a window of its own. The main window puts it into a framed panel,
// hands it the clip with setClipSource and deletes the panel on deleteOutputVideoClip(). GUI thread only.
class UiOutputVideoClipDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int kCameraSlots = IfOutputVideoClipDialog::kCameraSlots;

    explicit UiOutputVideoClipDialog(QWidget* parent = nullptr);
    ~UiOutputVideoClipDialog() override;

    // The recorder's place in the recorder list and its row in the camera tree, and the camera, count from 0.
    void setClipSource(QUuid recorder, int recorderIndex, int camera, QDateTime start, QDateTime end);
    // Forgets the period and the advanced window with its selection.
    void clearClipSource();

    IfOutputVideoClipDialog* exportLogic() const { return logic; }

signals:
    void deleteOutputVideoClip();
    void cancelExport();
    void openSoftKeyboard();

public slots:
    void onReceiveDvrDisconnected(QUuid recorder);
    void on_exportButton_clicked();
    void on_advancedButton_clicked();
    void on_cancelButton_clicked();
    void on_storagePathToolButton_clicked();
    void on_keyboardButton_clicked();
    void advancedDialogClosed(bool accepted);
    void advancedDialogClosed();
    void progressBarClosed(bool finished);
    void setProgress(int percent);
    void onExportFailed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void createAdvancedWindow();
    void deleteAdvancedWindow();
    // The estimate of the cameras over the period: shown, and "Export" usable only when it is not 0.
    void estimate(const std::vector<int>& cameras);
    // Whole MiB, or KiB under one MiB, so that a clip of a few seconds does not read as nothing.
    void showEstimate();
    // The cameras chosen in the advanced window when it was closed with OK, else (or when none) the clip's own.
    std::array<char, kCameraSlots> exportMask() const;
    void showWarning(const QString& text);
    bool fitsTheField(const QString& folder) const;
    QString workingFolderIfItFits() const;

    Ui::UiOutputVideoClipDialog* ui;
    IfOutputVideoClipDialog* logic;
    UiBaseWidget* advancedPanel = nullptr;
    UiOutputVideoClipAdvancedDialog* advancedDialog = nullptr;
    UiBaseWidget* progressPanel = nullptr;
    UiOutputVideoClipProgressBar* progressBar = nullptr;
    // One range (start, end) while a clip is shown; the engine reads it while it exports.
    IfOutputVideoClipDialog::TimeRanges timeRanges;
    QUuid recorder;
    int camera = 0;
    int channelCount = 0;
    bool advancedAccepted = false;
    uint64_t estimatedBytes = 0;
};
