#pragma once

// Registers BACKUP_STATUS and REPORT_TYPE with Qt under their own names, and the record pointers the
// program's signals carry. Idempotent; the database and the engine call it when they are made.
void registerSavetideMetaTypes();
