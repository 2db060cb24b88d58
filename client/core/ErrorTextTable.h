#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The operator's message text of every KyvCode and of the client's own message numbers: 378 English
// source texts in the translation context "QObject", translated with the translators installed when the
// table is filled. The owner refills it after every language change so that its texts always follow the
// last installed translation. Not locked: filled and read on the GUI thread.
class ErrorTextTable {
public:
    // Empties the table, then stores the current translation of every source text under its code.
    void fillErrorTextTable();

    // The code's text; the translated "Error" for a code the table does not hold (every code before the
    // first fill).
    QString lookupErrorText(int code) const;

    // The codes the table holds, in ascending order.
    QList<int> codes() const { return texts_.keys(); }

private:
    QMap<int, QString> texts_;
};
