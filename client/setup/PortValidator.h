#pragma once

#include <QIntValidator>

// An integer validator that refuses a number outside its range as it is typed: Qt 6's QIntValidator lets
// "70000" stand as intermediate input in a field of 0 to 65535.
class PortValidator : public QIntValidator {
public:
    PortValidator(int bottom, int top, QObject* parent);

    State validate(QString& input, int& position) const override;
};
