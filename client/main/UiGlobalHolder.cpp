#include "main/UiGlobalHolder.h"

UiGlobalHolder* UiGlobalHolder::getInstance() {
    static UiGlobalHolder holder;
    return &holder;
}
