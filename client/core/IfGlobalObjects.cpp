/*
 * Makes, hands out and deletes the one object that holds the language state and the channel
 * client, and acts on commands received from that client. The client kind is read once, at
 * construction, so it has to be set before the first use. Objects that come earlier queue a call,
 * which runs as soon as the singleton is stored. A language command stores the name and font
 * family, loads the translation, refills the error texts and then changes the application font, in
 * that order.
 */
#include "core/IfGlobalObjects.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

#include <atomic>
#include <utility>
#include <vector>

#include "core/LocalChannelCommands.h"
#include "core/PldLog.h"

namespace {

constexpr int kLanguageCommand = 1006;

std::atomic<IfGlobalObjects*> instance{nullptr};
std::atomic<int> clientKind{IfGlobalObjects::kConsoleClientKind};
QMutex instanceMutex;

// guarded by instanceMutex: the calls waiting for the singleton.
struct CreationCall {
    // Becomes null when the context object is destroyed, which is how a waiting call is dropped.
    QPointer<QObject> context;
    std::function<void(IfGlobalObjects&)> call;
};
std::vector<CreationCall> creationCalls;

QString fontFamilyOf(const QString& language) {
    // Names are compared exactly, case included; an unknown or empty name falls through to Roboto.
    if (language == QLatin1String("Arabic"))
        return QStringLiteral("Droid Arabic Kufi");
    if (language == QLatin1String("Thai"))
        return QStringLiteral("Droid Sans Thai");
    if (language == QLatin1String("Simplified Chinese") || language == QLatin1String("Traditional Chinese") ||
        language == QLatin1String("Japanese") || language == QLatin1String("Korean"))
        return QStringLiteral("Droid Sans Fallback");
    if (language == QLatin1String("Hebrew"))
        return QStringLiteral("Alef");
    return QStringLiteral("Roboto");
}

// The name becomes part of a path: one that could leave the language folder names no file.
bool namesAFileInTheLanguageFolder(const QString& language) {
    return !language.contains(QLatin1Char('/')) && !language.contains(QLatin1Char('\\')) &&
           !language.contains(QLatin1String(".."));
}

} // namespace

IfGlobalObjects* IfGlobalObjects::getInstance() {
    IfGlobalObjects* current = instance.load(std::memory_order_acquire);
    if (current)
        return current;
    // Only callers that found no instance reach the lock; once it is stored, the acquire load
    // above is enough.
    const QMutexLocker locker(&instanceMutex);
    // Another thread may have made the object between the first look and the lock, so look again
    // before making a second one.
    current = instance.load(std::memory_order_relaxed);
    if (!current) {
        current = new IfGlobalObjects(clientKind.load());
        // Stored before the waiting calls run, with release order so that a thread that sees the
        // pointer also sees the constructed object.
        instance.store(current, std::memory_order_release);
        qAddPostRoutine(&IfGlobalObjects::deleteInstance);
        // These calls run with instanceMutex held. They may use getInstance, which now returns
        // before the lock, but must not call whenCreated, which would lock the same non-recursive
        // mutex again.
        for (const CreationCall& waiting : std::exchange(creationCalls, {})) {
            if (waiting.context)
                waiting.call(*current);
        }
    }
    return current;
}

void IfGlobalObjects::whenCreated(QObject* context, std::function<void(IfGlobalObjects&)> call) {
    {
        const QMutexLocker locker(&instanceMutex);
        // Checked under the lock that creation holds, so a call is either queued before the list
        // is emptied or finds the instance.
        if (!instance.load()) {
            creationCalls.push_back({context, std::move(call)});
            return;
        }
    }
    // Runs after the lock is released, so this call may itself use whenCreated.
    call(*instance.load());
}

bool IfGlobalObjects::exists() {
    return instance.load() != nullptr;
}

void IfGlobalObjects::setClientKind(int kind) {
    clientKind.store(kind);
}

void IfGlobalObjects::deleteInstance() {
    const QMutexLocker locker(&instanceMutex);
    // The pointer is emptied before the destructor runs, so exists() already answers false
    // meanwhile.
    delete instance.exchange(nullptr);
}

IfGlobalObjects::IfGlobalObjects(int kind) : ipcClient_(QStringLiteral("127.0.1.1"), 888, kind) {
    connect(&ipcClient_, &IPCClient::recvCmd, this, &IfGlobalObjects::recvCmd);
    // The source texts until a translation loads: a message box never shows a bare "Error" for a code the
    // table lists, even when the configured language's file is missing.
    errorTexts_.fillErrorTextTable();
}

IfGlobalObjects::~IfGlobalObjects() {
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}

void IfGlobalObjects::setLanguage(const QString& language) {
    language_ = language;
    const QString family = fontFamilyOf(language);
    // Only the family is locked, because other threads read it; language_ belongs to the GUI
    // thread.
    const std::lock_guard<std::mutex> guard(fontFamilyMutex_);
    fontFamily_ = family;
}

QString IfGlobalObjects::getFontFamily() const {
    const std::lock_guard<std::mutex> guard(fontFamilyMutex_);
    return fontFamily_;
}

void IfGlobalObjects::recvCmd(int commandId, QString text) {
    if (commandId == kLanguageCommand)
        changeLanguage(text);
    else if (commandId == kMonitorSettingsAppliedCommand)
        emit monitorModified();
}

void IfGlobalObjects::changeLanguage(const QString& text) {
    // Takes everything after the first "=": "Language=Thai" gives "Thai", and a text without "="
    // gives an empty name.
    setLanguage(text.section(QLatin1Char('='), 1));
    // Refilled only once the new translator is installed. When loading fails the texts stay,
    // though the name and font family have already changed.
    if (loadTranslation(language_))
        errorTexts_.fillErrorTextTable();
    applyFontFamily();
}

bool IfGlobalObjects::loadTranslation(const QString& language) {
    // Relative to the process's working directory, not to the program file.
    const QString path = QStringLiteral("./language/") + language + QStringLiteral(".qm");
    if (!namesAFileInTheLanguageFolder(language) || !QFileInfo::exists(path)) {
        writePldLog(kWarningLevel, __FILE__, __LINE__, __func__,
                    "translation file %s not found; texts stay as they were", qUtf8Printable(path));
        return false;
    }
    // A file that does not load keeps the language that was there.
    auto loaded = std::make_unique<QTranslator>();
    if (!loaded->load(path)) {
        writePldLog(kWarningLevel, __FILE__, __LINE__, __func__,
                    "translation file %s cannot be loaded; texts stay as they were", qUtf8Printable(path));
        return false;
    }
    // The old translator is taken out of the application before the assignment below destroys it.
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
    translator_ = std::move(loaded);
    QCoreApplication::installTranslator(translator_.get());
    return true;
}

void IfGlobalObjects::applyFontFamily() const {
    // Starts from the current font so that size and weight stay and only the family changes.
    QFont font = QGuiApplication::font();
    font.setFamily(getFontFamily());
    QGuiApplication::setFont(font);
}
