/*
 * Swaps the page registry's creators for ones that build RecordingPage objects and gathers the
 * calls on those pages in one journal shared by the whole process. registerRecordingPages() first
 * lets the real pages register so that their keys can be read, then puts one recording creator
 * over each key. Each page made is remembered by key, and its calls pass through note(), which
 * adds the setup device current at that moment. Journal and page map outlive a single test, so a
 * test has to clear the journal before it counts calls.
 */
#include "RecordingPages.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QPointer>

#include <map>
#include <utility>

#include "core/CurrentSetupDevice.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"

namespace setuptreewidgettest {

namespace {

constexpr size_t kPageCount = 18;

// The keys of the real pages, in byte order.
const QList<QByteArray>& pageKeys() {
    // Runs once per process. Registering the real pages again on a later lookup could put their
    // creators back over the recording ones.
    static const QList<QByteArray> keys = [] {
        registerSetupPages();
        return SetupPageRegistry::instance().keys();
    }();
    return keys;
}

// QPointer turns null when the page is destroyed, so recordingPage() never hands out a dangling
// pointer.
std::map<QByteArray, QPointer<RecordingPage>>& madePages() {
    static std::map<QByteArray, QPointer<RecordingPage>> pages;
    return pages;
}

// The creator takes no arguments, so the key's position is baked in as a template argument, giving
// each key a function of its own.
template <size_t Index> UiFormObject* createRecordingPage() {
    const QByteArray& key = pageKeys().at(Index);
    auto* page = new RecordingPage(key);
    madePages()[key] = page;
    return page;
}

template <size_t... Indexes> void registerAll(std::index_sequence<Indexes...>) {
    (SetupPageRegistry::instance().registerPage(pageKeys().at(Indexes), &createRecordingPage<Indexes>), ...);
}

} // namespace

std::ostream& operator<<(std::ostream& out, const PageCall& call) {
    return out << call.page.constData() << "::" << call.operation << "(" << call.argument << ") on "
               << call.device.toString().toStdString();
}

RecordingPage::RecordingPage(QByteArray key) : key_(std::move(key)) {
    setObjectName(QString::fromLatin1(key_));
}

void RecordingPage::note(const char* operation, int argument) {
    pageJournal().push_back({key_, operation, argument, currentSetupDevice()});
}

void RecordingPage::setModified(bool modified) {
    modified_ = modified;
    note("setModified", modified ? 1 : 0);
}

void RecordingPage::apply() {
    modified_ = false;
    note("apply");
}

void RecordingPage::enterPage() {
    note("enterPage");
}

void RecordingPage::refreshSetting() {
    note("refreshSetting");
}

void RecordingPage::leavePage() {
    note("leavePage");
}

void RecordingPage::setCurrentChild(int id) {
    note("setCurrentChild", id);
}

void RecordingPage::setCurrentTab(int index) {
    note("setCurrentTab", index);
}

void RecordingPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        note("enabled", isEnabled() ? 1 : 0);
    }
    UiFormObject::changeEvent(event);
}

std::vector<PageCall>& pageJournal() {
    static std::vector<PageCall> journal;
    return journal;
}

std::vector<PageCall> callsOf(const QByteArray& page) {
    std::vector<PageCall> calls;
    for (const PageCall& call : pageJournal()) {
        if (call.page == page) {
            calls.push_back(call);
        }
    }
    return calls;
}

void registerRecordingPages() {
    EXPECT_EQ(pageKeys().size(), kPageCount);
    registerAll(std::make_index_sequence<kPageCount>());
}

RecordingPage* recordingPage(const QByteArray& key) {
    const auto found = madePages().find(key);
    return found == madePages().end() ? nullptr : found->second.data();
}

} // namespace setuptreewidgettest
