/*
 * Builds a read-only list from a result file in the constructor and leaves it unchanged
 * afterwards. WatermarkResultList does the parsing; the code here only maps each row's result to
 * an icon and the overall result to the large light.
 */
#include "export/UiWaterMarkDialog.h"

#include <QEvent>
#include <QIcon>
#include <QListWidgetItem>
#include <QPixmap>

#include "interface/export/WatermarkResultList.h"
#include "ui_UiWaterMarkDialog.h"

namespace {

constexpr char kWatermarkResultFile[] = "DeviceList.txt";
constexpr char kWatermarkPassImage[] = "./images/Watermark/pass.png";
constexpr char kWatermarkFailedImage[] = "./images/Watermark/failed.png";

} // namespace

UiWaterMarkDialog::UiWaterMarkDialog(QWidget* parent) : QDialog(parent), ui(new Ui::UiWaterMarkDialog) {
    ui->setupUi(this);
    ui->textLabel->setText(QStringLiteral(
        "\n\nThis light indicates watermark verifaicetion pass or fail \n\nPASS: green light \nFAIL: red light "
        "\n\nWatermark verifacation functionis not support with hardware\ncomprssion prroduct, ZQ, IP camera "
        "right now. \n\n"));
    ui->listWidget->setIconSize(QSize(25, 25));
    // The light starts as passed, and loadDeviceList, called after this, replaces the picture only
    // on a failure. The reverse order would cover a failed light.
    ui->iconLabel->setPixmap(QPixmap(QString::fromLatin1(kWatermarkPassImage)));
    loadDeviceList();
}

UiWaterMarkDialog::~UiWaterMarkDialog() {
    delete ui;
}

void UiWaterMarkDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    QDialog::changeEvent(event);
}

void UiWaterMarkDialog::loadDeviceList() {
    WatermarkResultList results;
    results.readFile(QString::fromLatin1(kWatermarkResultFile));
    const QIcon pass(QString::fromLatin1(kWatermarkPassImage));
    const QIcon failed(QString::fromLatin1(kWatermarkFailedImage));
    for (const WatermarkResultList::Row& row : results.rows()) {
        // Passing the list widget to the constructor appends the item and hands over its
        // ownership, so it is not deleted here.
        auto* item = new QListWidgetItem(row.text, ui->listWidget);
        // A row without a result keeps its text but gets no icon, so it does not read as passed or
        // failed.
        if (row.result != WatermarkResultList::Result::None) {
            item->setIcon(row.result == WatermarkResultList::Result::Passed ? pass : failed);
        }
    }
    if (results.anyFailed()) {
        ui->iconLabel->setPixmap(QPixmap(QString::fromLatin1(kWatermarkFailedImage)));
    }
    ui->listWidget->setFocusPolicy(Qt::NoFocus);
}
