#pragma once

#include <QString>

// The two DDNS providers that the network form offers when the recorder names none: their domain names come
// from the client's settings file "Network", group "DdnsProviders", keys "First" (the provider on port 1053)
// and "Second" (the provider on port 80), with neutral defaults.
class DdnsBuiltInProviders {
public:
    static constexpr int kFirstPort = 1053;
    static constexpr int kSecondPort = 80;

    static QString first();
    static QString second();
};
