#pragma once

#include <QObject>

// The power dialog's logic object; the dialog holds one, and it has nothing to do.
class IfPowerDialog : public QObject {
public:
    using QObject::QObject;
};
