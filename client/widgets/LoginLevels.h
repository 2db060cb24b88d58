#pragma once

// The login dialog's mode that confirms the user logged in, and the user level of an administrator.
constexpr int kConfirmMode = 1;
constexpr int kAdministratorLevel = 1;
