#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "QuorSDK.h"
#include "SettingQueue.h"

namespace quorsetting {

// How a field's value is written as an item text and read back.
enum class ValueForm {
    // A 32-bit integer written "%d"; a reply value that starts with no number leaves the field.
    Number,
    // A text of fixed width with its terminator; written up to the terminator, read cut to the width.
    Text,
    // A WeekHourTable with its day rows one item per row, or one item per cell; every reply item goes to
    // the table reader, which takes both forms.
    WeekTableRows,
    WeekTableCells,
    // A KyvTime as one "NAME-WORD-WORD" text; the counting form takes a reply text only with exactly two
    // dashes.
    OsTimeText,
    OsTimeTextCountingDashes,
    // A size unit (4 TB, 3 GB, 2 MB, 1 KB) sent as its name; another number goes as an empty text, another
    // text reads as 0.
    CapacityUnit,
    // A count word and the cells after it (as many as the width holds), one text of one-digit cells keyed
    // "unit=1 number=<count>". The reply's number, cut to the cells there are, becomes the count; without a
    // number the count stays and one cell is read.
    CellList,
    // Four integers as one "N-N-N-N" text; a reply text is taken only with exactly three dashes.
    DashedNumbers,
    // A count word and text entries of `entryWidth` after it: entry i goes as "index=i" for each i below the
    // count (cut to the entries there are; the count itself is not sent), and a reply item keyed index i
    // fills entry i when there is one.
    IndexedTexts,
    // A whole record with reading and writing of its own, which sees every reply item.
    Record,
    // Consecutive one-digit words (width / 4 of them) as one text of digits, keyed "number=N unit=1" after
    // the field's key; N is the count word of the record, cut to the words. A read takes N from the reply
    // key, cut the same way.
    DigitList,
    // Four signed 64-bit slots as one "N-N-N-N" text of the whole numbers; a read takes the numbers between
    // the dashes into the low halves and keeps the high halves.
    WideNumbers,
    // 64-bit slots (width / 8 of them) as one "N-N..." text of their low halves, read as the wide form.
    SlotNumbers,
};

// Where a repeated field's "index=N" goes in its key: before or after the field's key text.
enum class IndexPlace { First, Last };

// Field behaviours beside the table's rules.
enum FieldFlag : unsigned {
    // A failure to queue this item is passed over and the record goes on.
    kMayFailToQueue = 1,
    // Sent by a write; a read leaves the field as it is.
    kNotRead = 2,
    // A reply item whose key has no "index=" is not for this field.
    kIndexRequired = 4,
    // A digit list that always sends all its words, with no count word.
    kAllDigits = 8,
    // A cell list count above the cells there are is cut to them rather than refused.
    kCountCutToRoom = 16,
    // A reply item is for this field only when its key holds unit=1.
    kUnitOneRequired = 32,
    // A negative count word sends no rows rather than refusing the write.
    kNegativeCountSendsNone = 64,
};

// No count word: a repeated field sends all its rows.
inline constexpr size_t kEveryRow = static_cast<size_t>(-1);

// The count word of a digit list (byte position in the record) and whether a read stores the count it takes
// from the reply key there.
struct DigitCount {
    size_t offset = 0;
    bool storedByRead = false;
};

struct SettingHeader;
class SettingQueue;

// The reading and writing of a record laid out too irregularly for a field table.
struct RecordCodec {
    int (*check)(const void* record);
    int (*write)(SettingQueue& queue, const SettingHeader& header, const void* record);
    void (*read)(const SettingItem& item, void* record);
};

// Whether a field goes out in a write, is filled by a reply, or both.
enum class FieldUse { Both, ReadOnly, WriteOnly };

// One field of a record: the item that carries it (kind and key text: "type=N", "index=N", "number=N" and
// "unit=N" pairs) and where it lies in the record. A reply item fills the field when its kind is the field's
// and every name of the field's key has the same number in the item's key (a name the item's key lacks
// counts as 0). A field of `rows` rows lies `rows` times one after the other, `width` bytes each, row i
// keyed "index=i" with the key text; a reply item goes to the row of its index (0 when the key has none),
// and an index outside the rows is ignored.
struct SettingField {
    int32_t kind;
    const char* key;
    ValueForm form;
    size_t offset;
    size_t width;
    int32_t rows = 0;
    IndexPlace indexPlace = IndexPlace::First;
    DigitCount digits = {};
    unsigned flags = 0;
    FieldUse use = FieldUse::Both;
    size_t entryWidth = 0;
    const RecordCodec* codec = nullptr;
    // The count word (byte position in the record) of the rows a write sends, cut to the rows; a negative
    // count refuses the write with 0.
    size_t rowCountOffset = kEveryRow;
    // Bytes from one row to the next, where rows lie inside entries of a larger size; 0: `width`.
    size_t stride = 0;
};

// An integer field and a text field of the given width.
constexpr SettingField numberField(int32_t kind, const char* key, size_t offset) {
    return {kind, key, ValueForm::Number, offset, sizeof(int32_t)};
}

constexpr SettingField textField(int32_t kind, const char* key, size_t offset, size_t width) {
    return {kind, key, ValueForm::Text, offset, width};
}

constexpr SettingField indexedTexts(int32_t kind, size_t countOffset, size_t width, size_t entryWidth) {
    SettingField field{kind, "", ValueForm::IndexedTexts, countOffset, width};
    field.entryWidth = entryWidth;
    return field;
}

constexpr SettingField recordField(const RecordCodec& codec) {
    SettingField field{0, "", ValueForm::Record, 0, 0};
    field.codec = &codec;
    return field;
}

// A repeated field whose write sends as many rows as the count word at `countOffset` says.
constexpr SettingField countedRows(SettingField field, int32_t rows, size_t countOffset) {
    field.rows = rows;
    field.rowCountOffset = countOffset;
    return field;
}

// A repeated field whose rows lie `stride` bytes apart, one in each entry of an array.
constexpr SettingField strided(SettingField field, size_t stride) {
    field.stride = stride;
    return field;
}

constexpr SettingField withFlags(SettingField field, unsigned flags) {
    field.flags |= flags;
    return field;
}

// A field the reply fills that a write leaves out, and one a write sends under another key than a reply
// gives it.
constexpr SettingField readOnly(SettingField field) {
    field.use = FieldUse::ReadOnly;
    return field;
}

constexpr SettingField writeOnly(SettingField field) {
    field.use = FieldUse::WriteOnly;
    return field;
}

// A record described once, field by field: the writer queues the fields in table order and the reader
// applies each reply item to the fields it matches. Items that match no field are ignored.
class FieldTable {
public:
    constexpr explicit FieldTable(std::span<const SettingField> fields) : fields_(fields) {}

    // 1 when every field can be sent as the record holds it, else the writer's error (1004).
    int check(const void* record) const;
    // Checks the record, then queues its fields stamped with the header; stops at the first item not taken
    // and returns that result. 1004 for a null record.
    int write(SettingQueue& queue, const SettingHeader& header, const void* record) const;
    // Applies one reply item to the record.
    void read(const SettingItem& item, void* record) const;

private:
    std::span<const SettingField> fields_;
};

} // namespace quorsetting
