#pragma once

// A window program that made the connection manager ends its thread and deletes it before it returns.
void endConnectionManager();
