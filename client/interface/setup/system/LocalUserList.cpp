#include "interface/setup/system/LocalUserList.h"

LocalUserList::LocalUserList() : record_{} {}

LocalUserList::~LocalUserList() = default;
