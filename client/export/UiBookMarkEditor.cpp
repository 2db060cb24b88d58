/*
 * Lets the operator enter the mark of one bookmark and, in mode 0, choose its recorder. It saves
 * nothing itself: the owner calls setEditMode first, then fills in time and mark, and reads the
 * getters when closeBookMarkEditor arrives with true. The panel is reused, so setEditMode also
 * resets what the previous use left in the mark field.
 */
#include "export/UiBookMarkEditor.h"

#include <QEvent>
#include <QIcon>
#include <QList>
#include <QStringList>

#include "core/DVRConnectManager.h"
#include "ui_UiBookMarkEditor.h"

namespace {

// A relative path, resolved against the working directory of the process.
constexpr char kKeyboardImage[] = "./images/SoftKeyboard/soft-keyboard.png";
constexpr char kTimeFormat[] = "yyyy/MM/dd hh:mm:ss";

} // namespace

UiBookMarkEditor::UiBookMarkEditor(QWidget* parent) : QFrame(parent), ui(new Ui::UiBookMarkEditor) {
    manager = DVRConnectManager::getInstance(true);
    if (manager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    ui->setupUi(this);
    QIcon keyboard;
    keyboard.addFile(QString::fromLatin1(kKeyboardImage), QSize(), QIcon::Normal, QIcon::Off);
    ui->btnKeyboard->setIcon(keyboard);
    ui->fileProtectCheckBox->hide();
    // Routes the mark field's events through eventFilter before the field handles them.
    ui->markLineEdit->installEventFilter(this);
}

UiBookMarkEditor::~UiBookMarkEditor() {
    delete ui;
}

// Mode 0 is a new bookmark and reloads the recorders on each call; another value hides the choice,
// as an existing bookmark keeps its recorder. Call it before setMark, whose text it would clear.
void UiBookMarkEditor::setEditMode(int mode) {
    editMode = mode;
    if (mode != 0) {
        ui->dvrLabel->hide();
        ui->dvrComboBox->hide();
    } else {
        refreshDeviceComboBox();
        ui->dvrLabel->show();
        ui->dvrComboBox->show();
    }
    ui->markLineEdit->clear();
}

void UiBookMarkEditor::setTime(QDateTime time) {
    ui->timeLineEdit->setText(time.toString(QString::fromLatin1(kTimeFormat)));
}

void UiBookMarkEditor::setMark(QString mark) {
    ui->markLineEdit->setText(mark);
}

QString UiBookMarkEditor::getMark() const {
    return ui->markLineEdit->text();
}

QUuid UiBookMarkEditor::getDeviceUuid() const {
    // Reads the uuid text stored with the entry by refreshDeviceComboBox; with no entry the result
    // is a null uuid.
    return QUuid(ui->dvrComboBox->currentData(Qt::UserRole).toString());
}

QString UiBookMarkEditor::getDeviceName() const {
    return ui->dvrComboBox->currentText();
}

bool UiBookMarkEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // Activates the window so that typing reaches the mark field; the press is then passed on
        // and still places the cursor.
        activateWindow();
    }
    return QFrame::eventFilter(watched, event);
}

void UiBookMarkEditor::on_applyPushButton_clicked() {
    // Only reports the decision; hiding the panel is left to the receiver, which still reads the
    // fields.
    emit closeBookMarkEditor(true);
}

void UiBookMarkEditor::on_cancelPushButton_clicked() {
    emit closeBookMarkEditor(false);
}

void UiBookMarkEditor::on_btnKeyboard_clicked() {
    emit openSoftKeyboard();
}

void UiBookMarkEditor::onReceiveDvrDeleted() {
    // In other modes the recorder choice is hidden, and the next switch to mode 0 refills it.
    if (editMode == 0) {
        refreshDeviceComboBox();
    }
}

void UiBookMarkEditor::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    QFrame::changeEvent(event);
}

void UiBookMarkEditor::refreshDeviceComboBox() {
    // One copy of the list: the texts and the uuids belong to the same recorders.
    const QList<DvrConnectionInfo> recorders =
        manager != nullptr ? manager->getDvrConnectionInfoList() : QList<DvrConnectionInfo>();
    ui->dvrComboBox->clear();
    for (int index = 0; index < recorders.size(); ++index) {
        // Numbered from 1 like the dialog's server labels. Refilling the cleared box makes the
        // first recorder the current one.
        ui->dvrComboBox->addItem(QString("%1 %2").arg(tr("DVR")).arg(index + 1),
                                 recorders[index].dvrId.toString());
    }
}
