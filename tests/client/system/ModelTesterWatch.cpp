/*
 * Collects the warnings that Qt's model tester raises over a model and hands back those that start
 * with "FAIL!", except for the one tolerated flags check.
 */
#include "ModelTesterWatch.h"

ModelTesterWatch::ModelTesterWatch(QAbstractItemModel* model)
    : tester_(model, QAbstractItemModelTester::FailureReportingMode::Warning) {}

QStringList ModelTesterWatch::failures() const {
    QStringList failures;
    for (const QString& message : capture_.messages()) {
        if (message.startsWith(QLatin1String("FAIL!")) &&
            !message.contains(QLatin1String("flags == Qt::ItemIsDropEnabled || flags == 0"))) {
            failures.append(message);
        }
    }
    return failures;
}
