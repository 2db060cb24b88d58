#pragma once

#include <QByteArray>
#include <QList>

#include <map>

class UiFormObject;

// Makes one page of its class without a parent; null when the memory cannot be had.
using SetupPageCreator = UiFormObject* (*)();

// The process-wide map from a page's class-name text to the creator of that page. Lookup is exact and
// case-sensitive. Filled once on the GUI thread before the setup tree makes its pages, never emptied.
class SetupPageRegistry {
public:
    static SetupPageRegistry& instance();

    // An existing key gets the new creator.
    void registerPage(const QByteArray& key, SetupPageCreator creator);
    // The creator of the key, null when the key is not registered.
    SetupPageCreator creator(const QByteArray& key) const;
    // The registered keys in byte order.
    QList<QByteArray> keys() const;

private:
    SetupPageRegistry() = default;

    std::map<QByteArray, SetupPageCreator> creators_;
};

// A new page of the key's class, owned by the caller; null for a key that is not registered.
UiFormObject* createSetupPage(const QByteArray& key);
