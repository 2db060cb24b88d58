#pragma once

#include "QtMessageCapture.h"

#include <QAbstractItemModelTester>
#include <QStringList>

// Qt's model tester over a model while it lives, its failures collected instead of ending the program. The
// one check that the setup tables break on purpose is left out: an invalid index has the flag ItemIsEnabled
// where the tester wants the root to have none.
class ModelTesterWatch {
public:
    explicit ModelTesterWatch(QAbstractItemModel* model);

    QStringList failures() const;

private:
    testsupport::QtMessageCapture capture_{QtWarningMsg};
    QAbstractItemModelTester tester_;
};
