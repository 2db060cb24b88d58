#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

#include <functional>
#include <memory>
#include <mutex>

#include "core/ErrorTextTable.h"
#include "core/IPCClient.h"

// The process-wide state every window shares: the user-interface language (translator, language name, font
// family), the error-text table in that language (its English source texts until a translation loads; a
// language whose file is missing keeps the texts that were there and is named in the client's log) and the
// process's client of the local channel. It handles the channel commands that concern every window: 1006
// (language) and 1008 (monitor settings changed).
// getInstance and getFontFamily may be called from any thread (a renderer rebuilding its device on an SDK
// thread reads the family); everything else runs on the GUI thread.
class IfGlobalObjects : public QObject {
    Q_OBJECT
public:
    // The client kinds the local channel knows the programs by.
    static constexpr int kConsoleClientKind = 1;
    static constexpr int kSavetideClientKind = 2;

    // The singleton, made on first use and deleted when the application object goes.
    static IfGlobalObjects* getInstance();
    // Whether the singleton has been made (callers that must not make it ask first).
    static bool exists();

    // Calls `call` with the singleton: at once when it exists, else on the thread that makes it, right after
    // it is made; never once `context` is gone. For objects that may come first and must hear the channel.
    static void whenCreated(QObject* context, std::function<void(IfGlobalObjects&)> call);

    // The client kind the singleton's channel client announces; the program sets it before the first
    // getInstance (PLDConsole's kind when never set). Later calls change nothing already connected.
    static void setClientKind(int clientKind);

    // Stores the language name and picks its font family.
    void setLanguage(const QString& language);
    QString getLanguage() const { return language_; }
    QString getFontFamily() const;
    QString getErrorText(int code) const { return errorTexts_.lookupErrorText(code); }
    IPCClient* getIpcClient() { return &ipcClient_; }

signals:
    void monitorModified();

public slots:
    void recvCmd(int commandId, QString text);

private:
    explicit IfGlobalObjects(int clientKind);
    ~IfGlobalObjects() override;

    static void deleteInstance();

    // Language command: "Language=<name>".
    void changeLanguage(const QString& text);
    // Replaces the installed translator by the translation file's; false when the file is missing or unreadable.
    bool loadTranslation(const QString& language);
    void applyFontFamily() const;

    std::unique_ptr<QTranslator> translator_;
    IPCClient ipcClient_;
    QString language_;
    // guarded by fontFamilyMutex_
    mutable std::mutex fontFamilyMutex_;
    QString fontFamily_;
    ErrorTextTable errorTexts_;
};
