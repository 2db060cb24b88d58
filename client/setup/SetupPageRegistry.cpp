/*
 * Keeps creators in a sorted map inside a single instance made on first use. registerPage fills
 * it, and createSetupPage looks up a key and calls what it finds.
 */
#include "setup/SetupPageRegistry.h"

SetupPageRegistry& SetupPageRegistry::instance() {
    static SetupPageRegistry registry;
    return registry;
}

void SetupPageRegistry::registerPage(const QByteArray& key, SetupPageCreator creator) {
    creators_[key] = creator;
}

// Uses find, as operator[] would insert a null creator for an unknown key.
SetupPageCreator SetupPageRegistry::creator(const QByteArray& key) const {
    const auto found = creators_.find(key);
    return found == creators_.end() ? nullptr : found->second;
}

QList<QByteArray> SetupPageRegistry::keys() const {
    QList<QByteArray> registered;
    for (const auto& entry : creators_) {
        registered.append(entry.first);
    }
    return registered;
}

UiFormObject* createSetupPage(const QByteArray& key) {
    const SetupPageCreator creator = SetupPageRegistry::instance().creator(key);
    // Null has two causes: an unregistered key, or a creator that could not get memory.
    return creator == nullptr ? nullptr : creator();
}
