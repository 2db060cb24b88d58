#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "LocalChannelHost.h"
#include "ScopedDataFolder.h"
#include "setup/UiVadEdazaFrame.h"

namespace clientframetest {

// The frame with its file dialogs answered by the test when it gives an answer: the name is chosen as if
// typed into the dialog; an empty name cancels. Without an answer the real dialog runs.
class AnsweredFrame : public UiVadEdazaFrame {
public:
    std::optional<QString> answer;
    // The dialog as the frame set it up, noted before it is answered.
    QFileDialog::AcceptMode lastMode = QFileDialog::AcceptOpen;
    QStringList lastFilters;

protected:
    bool runFileDialog(QFileDialog& dialog) override;
};

// A scratch data folder, the local channel's host with a socat peer of kind 0 that the host knows, and a
// scratch working folder (where the frame looks for "./language/").
class ClientSetupFrameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void writeLanguageList(const QByteArray& xml) const;
    // The identity file with this language, as the client leaves it.
    void writeIdentity(const QString& language) const;
    void makeFrame();

    template <typename Widget> Widget* part(const char* name) const {
        auto* widget = frame->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // What the peer has received so far.
    QByteArray received();
    bool receives(const QByteArray& command);
    // The commands the host took for itself, a line "<id> <text>" each.
    QByteArray hostOutput() { return host_.hostOutput(); }
    // What a Python script printed, given the arguments.
    static QByteArray python(const char* script, const QStringList& arguments);
    // The sections of an INI file as Python's configparser reads them: a JSON object of objects.
    static QByteArray iniSections(const QString& path);

    testsupport::ScopedDataFolder dataFolder;
    std::unique_ptr<AnsweredFrame> frame;

private:
    LocalChannelHost host_;
    LocalChannelPeer* peer_ = nullptr;
    QByteArray received_;
    QTemporaryDir workFolder_;
    QString previousFolder_;
};

} // namespace clientframetest
