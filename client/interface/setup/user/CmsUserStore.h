#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

#include "interface/setup/user/CmsUserRecord.h"

// The client's own operator accounts: a table of 128 records mirroring the settings file "CMSUser" in the
// order of its groups, with the built-in administrator created when the file holds none and the account of
// the older file "DefaultUser" taken over once. Also keeps the name of the last user who logged in. The
// holder owns the store and calls load again after it wrote the file. GUI thread only.
class CmsUserStore {
public:
    static constexpr int kCapacity = 128;
    // Name and group of the account created when the file holds none.
    static constexpr char builtInAdministratorName[] = "admin";

    CmsUserStore();

    // A damaged user file (DamagedDataFiles) set aside, and a damaged "security.ini" reported: the programs
    // call it at the start, before the login, so that the operator learns which file to repair.
    static void checkFiles();
    ~CmsUserStore();
    CmsUserStore(const CmsUserStore&) = delete;
    CmsUserStore& operator=(const CmsUserStore&) = delete;

    // Rebuilds the table from the files; every call starts over. A user file that is damaged (not in the
    // settings format, or a user without a name) is set aside first and the built-in administrator made,
    // unless "security.ini" is damaged: then no account is made.
    void load();
    // The slot of the index, null from 128 on (and below 0); slots from count on hold nothing valid.
    CmsUserRecord* getUser(int index);
    // The group names of "CMSUser" in file order; the setup frame edits it in place.
    QStringList* getGroupOrder();
    // The group of "CMSUser" whose user the last load put into the slot: not always the user's name (the
    // taken-over account) nor the slot's place in the group order (groups that hold no user are skipped).
    // Empty for a slot from count on.
    QString getSlotGroup(int index) const;

    void writeBuiltInAdministrator();
    void writeDefaultUser(QString name, QString password);
    void setLoginUserName(QString name);
    QString getLoginUserName();

    // Users loaded; valid records are 0 to count - 1.
    int32_t count = 0;
    int32_t capacity = 0;
    CmsUserRecord* records = nullptr;

private:
    static void setAsideDamagedUserFile();
    void takeOverDefaultUser();
    void writeAdministratorGroup(const QString& group, const QString& name, const QString& password);
    void fillSlots(const QStringList& groups);

    std::array<CmsUserRecord, kCapacity> slots_{};
    std::array<QString, kCapacity> slotGroups_{};
    QStringList groupOrder_;
};
