/*
 * Edits one map record: the constructor shows it, browsing merely remembers a picked file, and
 * neither the record nor the disk is written before OK. On OK the picture is copied first and the
 * record changed afterwards, so a failed copy leaves the record untouched and the dialog open.
 * That order also matters because pictureTarget reads the recorder position that takeRecorder may
 * replace. Without a connection manager no recorders are offered, and with a null map there is
 * nothing to show or store.
 */
#include "emap/UiEmapSettingDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

#include "core/DVRConnectManager.h"
#include "core/SettingUtility.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/ReattachSoftKeyboard.h"

#include "ui_UiEmapSettingDialog.h"

namespace {

constexpr int kDialogWidth = 400;
constexpr int kNameLength = 16;
constexpr char kKeptSuffix[] = ".old";
// The picture is copied here first, so that a failed copy leaves the previous picture in place.
constexpr char kCopySuffix[] = ".new";

// "<base name>.<suffix in lower case>" of a picture's file name.
QString picturePath(const QString& fileName) {
    // baseName ends at the first dot and suffix starts after the last, and any folder is dropped:
    // "plans/Yard.east.PNG" becomes "Yard.png".
    const QFileInfo info(fileName);
    return QStringLiteral("%1.%2").arg(info.baseName(), info.suffix().toLower());
}

// Unlike QFile::rename, which refuses an existing destination, std::filesystem::rename replaces
// it. The error_code overload reports a failure as false instead of throwing.
bool moveOver(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
    return !error;
}

} // namespace

UiEmapSettingDialog::UiEmapSettingDialog(QWidget* parent, EmapMapData* map, QList<QString>* serverMapIdList,
                                         bool parentIsLocal)
    : QDialog(parent), ui(new Ui::UiEmapSettingDialog), map(map),
      manager(DVRConnectManager::getInstance(true)) {
    ui->setupUi(this);
    setButtonTexts();
    ui->lineEditName->setMaxLength(kNameLength);
    if (manager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    if (QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow(); mainWindow != nullptr) {
        ui->btnKeyboard->setIcon(QIcon(QStringLiteral("./images/SoftKeyboard/soft-keyboard.png")));
        // The string form finds vKeyboard by name at run time, since QMainWindow does not declare
        // that slot.
        connect(ui->btnKeyboard, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
    }
    if (map != nullptr) {
        // Must come before fillRecorders, which may disable the recorder choice that this call
        // enables.
        showMap(parentIsLocal);
    }
    setFixedWidth(kDialogWidth);
    lastFolder = QDir::currentPath() + QStringLiteral("/images/emap/");
    ui->btnBrowser->setIcon(QIcon(QStringLiteral("./images/FileIcon/open-file.png")));
    if (map != nullptr) {
        fillRecorders(serverMapIdList);
    }
}

UiEmapSettingDialog::~UiEmapSettingDialog() {
    delete ui;
}

// The texts come from the "UiEmap" translation context; tr() would search this class's own.
void UiEmapSettingDialog::setButtonTexts() {
    const QString ok = QCoreApplication::translate("UiEmap", "OK");
    const QString cancel = QCoreApplication::translate("UiEmap", "Cancel");
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(ok);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setToolTip(ok);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(cancel);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setToolTip(cancel);
}

void UiEmapSettingDialog::showMap(bool parentIsLocal) {
    ui->lineEditName->setText(map->Name);
    ui->btnDVR->setChecked(map->Type == EmapItemData::kRecorderMap);
    ui->btnRemote->setChecked(map->Type == EmapItemData::kLocalMap);
    ui->btnDVR->setEnabled(parentIsLocal);
    ui->btnRemote->setEnabled(parentIsLocal);
    // Set after the buttons, because checking btnDVR can run on_btnDVR_toggled, which enables the
    // list without regard to parentIsLocal.
    ui->comboDVR->setEnabled(map->Type == EmapItemData::kRecorderMap && parentIsLocal);
    imagePath = map->Path.isEmpty() ? QString::fromLatin1(EmapMapData::kDefaultPicture) : map->Path;
    ui->lineEditPath->setText(imagePath);
}

// The text is also the key by which fillRecorders and takeRecorder match a list row to a recorder.
// Rows are not positions: if only recorders 0 and 2 are offered, row 1 reads "DVR 3" and stands
// for position 2.
QString UiEmapSettingDialog::recorderText(int index) {
    return QStringLiteral("%1 %2").arg(tr("DVR")).arg(index + 1);
}

// Recorders without a recorder map, and the map's own.
void UiEmapSettingDialog::fillRecorders(const QList<QString>* serverMapIdList) {
    const int count = manager != nullptr ? static_cast<int>(manager->getDvrConnectionInfoList().size()) : 0;
    for (int i = 0; i < count; ++i) {
        // A position that serverMapIdList does not cover counts as taken, and without the list
        // just the map's own recorder is offered.
        const bool free =
            serverMapIdList != nullptr && i < serverMapIdList->size() && (*serverMapIdList)[i].isEmpty();
        if (free || i == map->ServerID) {
            ui->comboDVR->addItem(recorderText(i));
        }
    }
    if (!map->ServerUID.isNull() && manager != nullptr) {
        // The preselected row is found through the UUID, not ServerID. If that recorder is not in
        // the list, findText gives -1 and the current row stays.
        const int own = ui->comboDVR->findText(recorderText(manager->getIndexByUUID(map->ServerUID)));
        if (own >= 0) {
            ui->comboDVR->setCurrentIndex(own);
        }
    }
    // With no recorder to choose, the map cannot be turned into a recorder map.
    if (ui->comboDVR->count() == 0) {
        ui->comboDVR->setEnabled(false);
        ui->btnDVR->setEnabled(false);
    }
}

void UiEmapSettingDialog::on_btnDVR_toggled(bool checked) {
    ui->comboDVR->setEnabled(checked);
}

void UiEmapSettingDialog::on_btnBrowser_clicked() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open File"), lastFolder,
        QStringLiteral("JPG (*.%1 *.%2);;PNG (*.%3 *.%4)")
            .arg(QStringLiteral("JPG"), QStringLiteral("jpg"), QStringLiteral("PNG"), QStringLiteral("png")));
    // Cancelling returns an empty name and keeps an earlier choice.
    if (file.isEmpty()) {
        return;
    }
    // From here on OK copies a picture. imagePath holds the full source path, while the line edit
    // holds just the file name from which the stored path is made.
    imageChosen = true;
    lastFolder = QFileInfo(file).path();
    imagePath = file;
    ui->lineEditPath->setText(QFileInfo(file).fileName());
    qDebug() << "<Emap>------------lastImagePath=" << file;
}

QString UiEmapSettingDialog::pictureTarget(const QString& path) const {
    const QString folder = getDataPath() + QStringLiteral("/emap");
    // btnRemote is enabled when the parent is local, and such a map keeps the picture's own name.
    // Otherwise the name comes from the numbers: ServerID 2, ID 5 and "yard.png" give
    // "emapServer2/Map5.png" below the e-map folder, so equal file names of different maps do not
    // collide.
    if (map->ServerID == -1 || ui->btnRemote->isEnabled()) {
        return QStringLiteral("%1/%2").arg(folder, path);
    }
    return QStringLiteral("%1/emapServer%2/Map%3.%4")
        .arg(folder)
        .arg(map->ServerID)
        .arg(map->ID)
        .arg(QFileInfo(path).suffix().toLower());
}

// Copies the chosen picture beside the target first; only a complete copy replaces the target, whose
// previous picture becomes "<target>.old". A ".old" kept earlier in the same edit holds the picture from
// before it and stays.
bool UiEmapSettingDialog::copyPicture(const QString& path) {
    const QString target = pictureTarget(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString copy = target + QLatin1String(kCopySuffix);
    // QFile::copy does not overwrite, so a leftover from an earlier attempt would make it fail.
    QFile::remove(copy);
    // The source may be the target itself, so it has to be copied before the target is renamed
    // below.
    if (!QFile::copy(imagePath, copy)) {
        QFile::remove(copy);
        return false;
    }
    const QString kept = target + QLatin1String(kKeptSuffix);
    // If picture A is replaced by B and then by C in the same edit, the first pass keeps A as
    // ".old" and the second just overwrites B, so A can still be restored.
    const bool keep = QFile::exists(target) && !QFile::exists(kept);
    if (keep && !QFile::rename(target, kept)) {
        QFile::remove(copy);
        return false;
    }
    if (!moveOver(copy, target)) {
        // Undoes the rename only if this call made it; otherwise the ".old" file belongs to an
        // earlier pass.
        if (keep) {
            QFile::rename(kept, target);
        }
        QFile::remove(copy);
        return false;
    }
    return true;
}

void UiEmapSettingDialog::on_buttonBox_accepted() {
    if (imagePath.isEmpty()) {
        QMessageBox::warning(nullptr, tr("Warning"), tr("You should select one image first!"),
                             QMessageBox::Ok);
        return;
    }
    if (map != nullptr) {
        // When no picture was chosen, the line edit still holds the path from showMap, which is
        // normalised and stored without copying.
        const QString path = picturePath(ui->lineEditPath->text());
        if (imageChosen && !copyPicture(path)) {
            QMessageBox::warning(
                nullptr, tr("Warning"),
                tr("The image %1 could not be copied!").arg(QDir::toNativeSeparators(imagePath)),
                QMessageBox::Ok);
            return;
        }
        map->Type = ui->btnDVR->isChecked() ? EmapItemData::kRecorderMap : EmapItemData::kLocalMap;
        map->Path = path;
        map->Name = ui->lineEditName->text();
        // Needs the new Type, which decides whether a recorder is stored at all.
        takeRecorder();
    }
    accept();
}

// Turns the selected text back into a position and UUID. A local map, or a text that matches no
// recorder, leaves both fields as they were.
void UiEmapSettingDialog::takeRecorder() {
    if (map->Type != EmapItemData::kRecorderMap || manager == nullptr) {
        return;
    }
    const QList<DvrConnectionInfo> recorders = manager->getDvrConnectionInfoList();
    for (int i = 0; i < recorders.size(); ++i) {
        if (recorderText(i) == ui->comboDVR->currentText()) {
            map->ServerID = i;
            map->ServerUID = recorders[i].dvrId;
            return;
        }
    }
}

void UiEmapSettingDialog::on_buttonBox_rejected() {
    QDialog::reject();
}

void UiEmapSettingDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // retranslateUi does not know the texts set in code, so they are set again in the new
        // language.
        setButtonTexts();
    }
    QDialog::changeEvent(event);
}

bool UiEmapSettingDialog::event(QEvent* event) {
    if (event->type() == QEvent::PolishRequest) {
        reattachSoftKeyboard();
    }
    return QDialog::event(event);
}
