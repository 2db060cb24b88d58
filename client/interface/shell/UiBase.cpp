#include "interface/shell/UiBase.h"

int UiBase::execute(const QUuid& /*recorder*/, int /*commandType*/, int /*argument1*/, int /*argument2*/,
                    BaseCommand* /*command*/) {
    return 0;
}

int UiBase::complete(const QUuid& /*recorder*/, int /*commandType*/, BaseCommand* /*command*/) {
    return 0;
}
