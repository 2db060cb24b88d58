// The wall of four live cameras kept as a picture: the snapshot written as a PNG or a JPEG of the view page's
// size, refused into a folder that cannot be there, and the print of the wall as one PDF page.
#include "FourLiveCamerasFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "CapturedProgram.h"
#include "ModalBoxAnswerer.h"
#include "ScratchFolder.h"
#include "WaitWithEvents.h"
#include "preview_playback/UiViewPageWidget.h"

namespace mainwindowtest {
namespace snapshot {

using namespace std::chrono_literals;

// Answers the snapshot's file dialog with a filter and a file name, and notes its title.
class SnapshotDialogAnswerer {
public:
    SnapshotDialogAnswerer(const QString& filter, const QString& fileName)
        : filter_(filter), fileName_(fileName) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
        poll_.start(10);
    }

    const QStringList& titles() const { return titles_; }

private:
    void answer() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        titles_ << dialog->windowTitle();
        dialog->selectNameFilter(filter_);
        dialog->selectFile(fileName_);
        // selectFile leaves the name field alone once the field has the focus, which the X server may give it
        // at any moment.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->setText(fileName_);
        }
        // Closed at once as accepted, through the base's public done: its accept waits for the folder's
        // listing, and every new choice on a loaded machine would start that listing again.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    }

    QString filter_;
    QString fileName_;
    QTimer poll_;
    QStringList titles_;
};

class SnapshotOnX : public FourLiveCamerasFixture {
protected:
    // identify's "format width height" of the file; empty when it cannot read it.
    static std::string identify(const std::string& path) {
        const auto output = testsupport::CapturedProgram::run({"identify", "-format", "%m %w %h", path});
        return output ? std::string(output->begin(), output->end()) : std::string();
    }
    std::string pageSize() const {
        return std::to_string(window->getViewPage()->width()) + " " +
               std::to_string(window->getViewPage()->height());
    }
    static int meanGrey(const QImage& picture, const QRect& area) {
        qint64 sum = 0;
        qint64 count = 0;
        for (int y = area.top(); y <= area.bottom() && y < picture.height(); y += 4) {
            for (int x = area.left(); x <= area.right() && x < picture.width(); x += 4) {
                sum += qGray(picture.pixel(x, y));
                ++count;
            }
        }
        return count == 0 ? 0 : static_cast<int>(sum / count);
    }
    QString scratchFile(const char* name) const { return QString::fromStdString(scratch.file(name)); }

    testsupport::ScratchFolder scratch;
};

struct SnapshotFormat {
    const char* name;
    const char* filter;
    // As typed in the dialog, and as written.
    const char* typed;
    const char* written;
    const char* identified;
};

void PrintTo(const SnapshotFormat& format, std::ostream* out) {
    *out << format.filter << ", \"" << format.typed << '"';
}

class SnapshotFormats : public SnapshotOnX, public ::testing::WithParamInterface<SnapshotFormat> {};

TEST_P(SnapshotFormats, TheChosenFilterGivesTheFileItsFormatAndExtensionAtThePagesSize) {
    const QString fileName = scratchFile(GetParam().written);
    SnapshotDialogAnswerer dialog(QString::fromLatin1(GetParam().filter), scratchFile(GetParam().typed));
    ModalBoxAnswerer boxes;
    window->snapshotAction();

    ASSERT_EQ(dialog.titles(), QStringList{QStringLiteral("Save As")});
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(QDir(QString::fromStdString(scratch.path())).entryList(QDir::Files).join(' ').toStdString(),
              GetParam().written);
    EXPECT_EQ(identify(fileName.toStdString()), GetParam().identified + (" " + pageSize()));
    // The live camera's picture, not only the black ground the wall is composed on.
    EXPECT_GT(meanGrey(QImage(fileName), window->getViewPage()->getPortGeometry(0, true)), 16);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, SnapshotFormats,
    ::testing::Values(
        SnapshotFormat{"Png", "PNG Image (*.png)", "wall.png", "wall.png", "PNG"},
        SnapshotFormat{"Jpeg", "JPEG Image (*.jpeg)", "wall.jpeg", "wall.jpeg", "JPEG"},
        SnapshotFormat{"PngWithoutExtension", "PNG Image (*.png)", "wall", "wall.png", "PNG"},
        SnapshotFormat{"JpegWithoutExtension", "JPEG Image (*.jpeg)", "wall", "wall.jpeg", "JPEG"},
        SnapshotFormat{"JpegAsJpg", "JPEG Image (*.jpeg)", "wall.JPG", "wall.JPG", "JPEG"},
        SnapshotFormat{"PngAfterAnotherDot", "PNG Image (*.png)", "wall.v2", "wall.v2.png", "PNG"}),
    [](const ::testing::TestParamInfo<SnapshotFormat>& info) { return std::string(info.param.name); });

// The dialog asked about the name typed, not about the one with the extension: a file there is replaced only
// when the operator says so.
TEST_F(SnapshotOnX, AFileUnderTheExtendedNameIsReplacedOnlyWhenTheOperatorSaysSo) {
    const std::string kept = scratch.write("wall.png", std::string("an earlier snapshot"));
    SnapshotDialogAnswerer dialog(QStringLiteral("PNG Image (*.png)"), scratchFile("wall"));
    ModalBoxAnswerer boxes(QMessageBox::Cancel);
    window->snapshotAction();

    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().at(0).title, QStringLiteral("Question"));
    EXPECT_EQ(boxes.boxes().at(0).text,
              QStringLiteral("wall.png already exists.\nDo you want to replace it?"));
    EXPECT_EQ(QFileInfo(QString::fromStdString(kept)).size(), 19) << "the earlier snapshot was replaced";
    EXPECT_EQ(QDir(QString::fromStdString(scratch.path())).entryList(QDir::Files).join(' ').toStdString(),
              "wall.png");
}

TEST_F(SnapshotOnX, AFolderThatCannotBeThereGivesOneWarning) {
    ASSERT_FALSE(scratch.write("blocker", std::string("a plain file")).empty());
    const QString fileName = scratchFile("blocker/wall.png");
    SnapshotDialogAnswerer dialog(QStringLiteral("PNG Image (*.png)"), fileName);
    ModalBoxAnswerer boxes;
    window->snapshotAction();

    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().at(0).title, QStringLiteral("Warning"));
    EXPECT_EQ(boxes.boxes().at(0).text,
              QStringLiteral("Save Error! You don't have sufficient privileges to access this folder"));
    EXPECT_TRUE(QFileInfo(scratchFile("blocker")).isFile());
}

TEST_F(SnapshotOnX, ThePrintOfTheWallIsOnePdfPage) {
    const std::string pdf = scratch.file("wall.pdf");
    bool printed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (preview == nullptr || !preview->isVisible() || printed) {
            return;
        }
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        window->print(&printer);
        printed = true;
        preview->reject();
    });
    poll.start(10);
    window->printAction();

    ASSERT_TRUE(printed);
    const auto info = testsupport::CapturedProgram::run({"pdfinfo", pdf});
    ASSERT_TRUE(info.has_value());
    const std::string text(info->begin(), info->end());
    const std::size_t pages = text.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << text;
    EXPECT_EQ(std::stoi(text.substr(pages + 6)), 1) << text;
    // The page holds the wall's picture, not only white paper.
    const auto page = testsupport::CapturedProgram::run({"pdftoppm", "-r", "20", "-png", "-singlefile", pdf});
    ASSERT_TRUE(page.has_value());
    const QImage picture = QImage::fromData(page->data(), static_cast<int>(page->size()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_LT(qGray(picture.pixel(picture.rect().center())), 200);
}

} // namespace snapshot
} // namespace mainwindowtest
