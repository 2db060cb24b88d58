#pragma once

// Enters the creators of the setup window's 18 page classes into SetupPageRegistry, each under its class
// name, and lets the request classes show their messages in the client's message box. Calling it again
// changes nothing.
void registerSetupPages();
