#include "widgets/UiSystemInfo.h"

#include "core/VersionFile.h"
#include "interface/shell/AboutTexts.h"
#include "ui_UiSystemInfo.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiTitleWidget.h"

UiSystemInfo::UiSystemInfo(QWidget* parent, bool showDetail, const QString& versionFolder)
    : UiBaseWidget(parent, QStringLiteral("  %1").arg(tr("Information")), UiTitleWidget::CloseButton, false, 0),
      form_(new Ui::UiSystemInfo), aboutTexts_(new AboutTexts(versionFolder)), versionFolder_(versionFolder) {
    auto* content = new QWidget(this);
    form_->setupUi(content);
    setContentWidget(content);
    setFrameWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setResizable(false);
    form_->detailWidget->hide();
    if (showDetail) {
        form_->detailWidget->show();
        connect(form_->debugVersionButton, &QPushButton::clicked, this, &UiSystemInfo::on_debugVersionButton_clicked);
    }
    removeRecorderRows();
    form_->labelSWContent->setText(aboutTexts_->model());
    form_->labelVersionContent->setText(aboutTexts_->uiTag());
    form_->textCopyRightContent->setText(aboutTexts_->legalNotice());
}

UiSystemInfo::~UiSystemInfo() {
    delete aboutTexts_;
    delete form_;
}

// The client shows no recorder information here.
void UiSystemInfo::removeRecorderRows() {
    for (QWidget* cell : {static_cast<QWidget*>(form_->labelModel), static_cast<QWidget*>(form_->labelModelContent),
                          static_cast<QWidget*>(form_->labelServerName), static_cast<QWidget*>(form_->labelServerNameContent),
                          static_cast<QWidget*>(form_->labelFW), static_cast<QWidget*>(form_->labelFWContent),
                          static_cast<QWidget*>(form_->labelIpCamModule), static_cast<QWidget*>(form_->labelIpCamModuleContent)}) {
        form_->gridLayout->removeWidget(cell);
        cell->close();
    }
}

void UiSystemInfo::on_debugVersionButton_clicked() {
    const auto value = [this](const char* groupAndKey) {
        return readVersionFileValue(QString::fromLatin1(groupAndKey), versionFolder_);
    };
    const QString text = QStringLiteral("UI Version: ") + value("QV7100/UI_VERSION_STRING") + QLatin1Char('\n') +
                         QStringLiteral("UI Date: ") + value("QV7100/UI_DATE_STRING") + QLatin1Char('\n') +
                         QStringLiteral("SDK Version: ") + value("SDK/SDK_VERSION_STRING") + QLatin1Char('\n') +
                         QStringLiteral("SDK Date: ") + value("SDK/SDK_DATE_STRING") + QLatin1Char('\n') +
                         QStringLiteral("Build Date: ") + value("VERSION/BUILD_STRING") + QLatin1Char('\n');
    showMessageBox(QStringLiteral("Detail Version Information"), text, MessageBoxInformation, nullptr);
}
