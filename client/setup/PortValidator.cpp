/*
 * Tightens Qt's integer validation: the base class judges the text first, and an intermediate
 * result is turned into a refusal when the text already reads as a number outside the range.
 */
#include "setup/PortValidator.h"

PortValidator::PortValidator(int bottom, int top, QObject* parent) : QIntValidator(bottom, top, parent) {}

QValidator::State PortValidator::validate(QString& input, int& position) const {
    const State state = QIntValidator::validate(input, position);
    if (state != Intermediate) {
        return state;
    }
    bool number = false;
    const qlonglong value = input.toLongLong(&number);
    // For 0 to 65535, "70000" becomes Invalid, while an empty field does not parse and stays
    // Intermediate, so the operator can still clear it. With a bottom of 10, a lone "5" is refused
    // too.
    return number && (value > top() || value < bottom()) ? Invalid : state;
}
