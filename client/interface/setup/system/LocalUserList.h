#pragma once

#include "interface/setup/system/LocalUserRecord.h"

#include <QList>
#include <QString>

// The client's local user accounts, held by value in list order, and their file "UConfig.dat" in the data
// folder: a 32-bit little-endian record count, then the records, each with its password field holding the
// enciphered password. The file is only written, never read back. The UI globals holder owns the one list of
// the process; it starts empty and nothing in the client adds an entry. GUI thread only.
class LocalUserList {
public:
    // What replaceUser and save did, as KyvCode values.
    static constexpr int kNoSuchUser = 0;
    static constexpr int kSaved = 1;
    static constexpr int kSaveFailed = 2000058;
    // The longest password, in UTF-8 bytes, whose enciphered text fits the password field.
    static constexpr int kLongestPasswordBytes = 31;

    LocalUserList();
    explicit LocalUserList(QList<LocalUserRecord> users);
    ~LocalUserList();
    LocalUserList(const LocalUserList&) = default;
    LocalUserList& operator=(const LocalUserList&) = default;

    // Copies entry index into the record; false, leaving the record untouched, for an index outside the list.
    bool getUser(int index, LocalUserRecord& record) const;
    // Overwrites entry index and saves the file: kSaved, or kSaveFailed with the entry replaced all the same.
    // An index outside the list gives kNoSuchUser and changes nothing, the file included.
    int replaceUser(int index, LocalUserRecord record);
    // Writes the whole file: kSaved, or kSaveFailed with the previous file left as it was. The list keeps its
    // plain passwords.
    int save() const;
    // Replaces the field's text by its enciphered text, zero-padded; false, leaving the field as it was, when
    // that text would not fit the field (a password of more than kLongestPasswordBytes bytes): a cut cipher
    // text could never be deciphered.
    static bool encipherPassword(char (&password)[sizeof(LocalUserRecord::password)]);

private:
    QList<LocalUserRecord> users_;
    QString name_;
    LocalUserRecord record_;
};
