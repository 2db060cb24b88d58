#include "SettingActions.h"

#include <algorithm>
#include <iterator>

#include "ActionUtility.h"
#include "CameraActionRecords.h"
#include "ConversationItem.h"
#include "SettingBlocks.h"
#include "SettingQueue.h"
#include "StorageRecords.h"

namespace quorsetting {

namespace {

// How an action talks to the recorder.
enum class Shape {
    // kyvControl with the code and both records, its result unchanged.
    Forward,
    // The action's items, then the send; the send's result.
    Write,
    // A bare item under the action's sub-code, then a setting write (sub-code 35) of the record; the send's.
    Add,
    // The action's items, the send, then every reply item into the target record; 1.
    Query,
    // The action's items, the send, then the number of the first reply item.
    Number,
};

// Which records the action needs.
enum class Needs { Nothing, In, Out, InOut };

// The items an action queues.
enum class Items {
    // One item of kind 0 with the action's header.
    Bare,
    // One bare item without setting id, as a query asks.
    BareQuery,
    // in[0] as an id and an empty text.
    IdWithEmptyText,
    // in[0] as an id and the text from byte 4 of `in`.
    IdWithText,
    // The integer list of the source record.
    IntList,
    // A selector of one word of the source record.
    Selector,
    // A selector and a keyed word of the source record.
    SelectorPair,
    // The record description of `block` writes the source record.
    Block,
    // The ids and names of a disk list.
    DiskList,
};

// Where the items' record and the reply's target record come from.
enum class Record { None, In, Out };

// How the reply is read into the target record: the capacity query's reply is bounded by the room its
// record gave before the call.
enum class Reply { None, StatusWords, Block, Capacity };

struct SettingAction {
    int32_t code;
    Shape shape;
    Needs needs;
    int32_t subCode;
    int32_t settingId;
    bool indexFromIn;
    Items items;
    Record source;
    Reply reply;
    Record target;
    // The setting id whose record description writes or reads the record, 0 for none.
    int32_t block = 0;
    // The word of a selector, or the pair of a selector pair.
    SelectorPair selector = {};
    // The setting id whose record description reads the reply, when it is not `block`'s.
    int32_t replyBlock = 0;
};

constexpr int32_t kForwardedOption = 2;
constexpr int32_t kFirstForwarded = 97;
constexpr int32_t kLastForwarded = 113;
constexpr int32_t kTextOffset = 4;

constexpr SettingAction forward(int32_t code, Needs needs) {
    return {code, Shape::Forward, needs, 0, 0, false, Items::Bare, Record::None, Reply::None, Record::None};
}

constexpr SettingAction write(int32_t code, Needs needs, int32_t subCode, Items items,
                              Record source = Record::In, bool indexFromIn = false) {
    return {code, Shape::Write, needs, subCode, 0, indexFromIn, items, source, Reply::None, Record::None};
}

constexpr SettingAction blockWrite(int32_t code, Needs needs, int32_t subCode, int32_t settingId,
                                   int32_t block, Record source = Record::In, bool indexFromIn = false) {
    return {code,         Shape::Write, needs,       subCode,      settingId, indexFromIn,
            Items::Block, source,       Reply::None, Record::None, block};
}

constexpr SettingAction add(int32_t code, int32_t subCode, int32_t settingId) {
    return {code,         Shape::Add, Needs::In,   subCode,      0,        false,
            Items::Block, Record::In, Reply::None, Record::None, settingId};
}

constexpr SettingAction statusQuery(int32_t code, Needs needs, int32_t subCode, Record target,
                                    bool indexFromIn) {
    return {code,         Shape::Query,       needs, subCode, 0, indexFromIn, Items::BareQuery,
            Record::None, Reply::StatusWords, target};
}

constexpr SettingAction blockQuery(int32_t code, Needs needs, int32_t subCode, Record target, int32_t block,
                                   bool indexFromIn = false) {
    return {code,         Shape::Query, needs,  subCode, 0, indexFromIn, Items::BareQuery,
            Record::None, Reply::Block, target, block};
}

// An IP-camera block query under the block's setting id: a selector from `out`, the reply into `out`.
constexpr SettingAction cameraQuery(int32_t code, int32_t subCode, int32_t block, SelectorPair selector,
                                    Items items = Items::Selector) {
    return {code,  Shape::Query, Needs::InOut, subCode,     block, true,
            items, Record::Out,  Reply::Block, Record::Out, block, selector};
}

constexpr SettingAction cameraPairQuery(int32_t code, int32_t subCode, int32_t block, SelectorPair pair) {
    return cameraQuery(code, subCode, block, pair, Items::SelectorPair);
}

constexpr SettingAction cameraWrite(int32_t code, int32_t subCode, int32_t block) {
    return blockWrite(code, Needs::InOut, subCode, block, block, Record::Out, true);
}

// Family records of actions that write or read no setting of their own are looked up under these ids.
constexpr int32_t actionBlock(int32_t code) {
    return -code;
}

// A disk calculator query: the text of `in` goes out, the answer text comes back into `out`.
constexpr SettingAction calculatorQuery(int32_t code, int32_t subCode) {
    return {code,       Shape::Query, Needs::InOut, subCode,           0,  false,          Items::Block,
            Record::In, Reply::Block, Record::Out,  actionBlock(code), {}, actionBlock(77)};
}

constexpr SelectorPair word(int index) {
    return {0, 0, index};
}

constexpr SettingAction kActions[] = {
    forward(kForwardedOption, Needs::Out),
    add(55, 1, 3100000),
    write(56, Needs::In, 11, Items::IdWithEmptyText),
    add(57, 2, 2100000),
    write(58, Needs::In, 12, Items::IdWithEmptyText),
    blockWrite(59, Needs::In, 55, 0, actionBlock(59)),
    {60, Shape::Number, Needs::In, 56, 0, false, Items::IdWithText, Record::In, Reply::None, Record::None},
    add(61, 3, 1310002),
    write(62, Needs::In, 13, Items::IdWithEmptyText),
    add(63, 4, 1410002),
    write(64, Needs::In, 14, Items::IdWithEmptyText),
    write(65, Needs::In, 5, Items::DiskList),
    write(66, Needs::In, 15, Items::IdWithText),
    add(67, 6, 4100000),
    write(68, Needs::In, 16, Items::IdWithEmptyText),
    blockWrite(69, Needs::InOut, 45, 2100001, 2100001, Record::Out, true),
    write(70, Needs::In, 54, Items::Bare, Record::None, true),
    blockWrite(71, Needs::In, 17, 1100003, actionBlock(71)),
    write(72, Needs::In, 18, Items::IdWithText),
    blockWrite(73, Needs::In, 42, 0, actionBlock(73)),
    calculatorQuery(74, 67),
    calculatorQuery(75, 68),
    blockQuery(76, Needs::In, 47, Record::In, actionBlock(76)),
    blockQuery(77, Needs::In, 8, Record::In, actionBlock(77)),
    blockQuery(78, Needs::In, 52, Record::In, actionBlock(78)),
    blockWrite(79, Needs::In, 48, 0, actionBlock(79)),
    blockWrite(80, Needs::In, 65, 0, actionBlock(80)),
    {84, Shape::Query, Needs::In, 49, 0, false, Items::BareQuery, Record::None, Reply::Capacity, Record::In},
    blockQuery(85, Needs::In, 46, Record::In, actionBlock(85)),
    blockQuery(86, Needs::InOut, 57, Record::Out, actionBlock(86), true),
    blockQuery(87, Needs::In, 9, Record::In, actionBlock(87)),
    statusQuery(88, Needs::InOut, 59, Record::Out, true),
    statusQuery(89, Needs::InOut, 58, Record::Out, true),
    blockQuery(92, Needs::In, 40, Record::In, actionBlock(92)),
    statusQuery(93, Needs::In, 61, Record::In, false),
    statusQuery(94, Needs::In, 60, Record::In, false),
    write(95, Needs::InOut, 62, Items::IntList, Record::Out, true),
    write(96, Needs::In, 63, Items::IntList),

    cameraQuery(160, 71, 2120010, word(0)),
    cameraQuery(161, 72, 2120007, word(0)),
    cameraQuery(162, 73, 2120009, word(0)),
    cameraPairQuery(163, 74, 2120014, {50, 70, 1}),
    cameraQuery(164, 75, 2120008, word(0)),
    cameraPairQuery(165, 76, 2120015, {53, 70, 1}),
    cameraQuery(166, 96, 2120011, word(0)),
    cameraPairQuery(167, 77, 2120012, {113, 65, 3}),
    cameraPairQuery(168, 78, 2120013, {82, 70, 1}),
    cameraQuery(169, 79, 2120005, word(0)),
    cameraQuery(170, 80, 2120001, word(0)),
    cameraQuery(171, 81, 2120002, word(2)),
    cameraQuery(172, 82, 2120006, word(0)),
    cameraWrite(173, 83, 2120010),
    cameraWrite(174, 84, 2120007),
    cameraWrite(175, 85, 2120009),
    cameraWrite(176, 86, 2120014),
    cameraWrite(177, 87, 2120008),
    cameraWrite(178, 88, 2120015),
    cameraWrite(179, 89, 2120011),
    cameraWrite(180, 90, 2120012),
    cameraWrite(181, 91, 2120013),
    cameraWrite(182, 92, 2120005),
    cameraWrite(183, 93, 2120001),
    cameraWrite(184, 94, 2120002),
    cameraWrite(185, 95, 2120006),
    cameraQuery(187, 97, 2140001, word(0)),
    cameraPairQuery(188, 98, 2140002, {147, 70, 3}),
    cameraQuery(189, 101, 2140003, word(0)),
    cameraQuery(190, 99, 2140004, word(0)),
    cameraQuery(191, 100, 2140005, word(0)),
    cameraWrite(192, 102, 2140000),
    cameraWrite(193, 103, 2140001),
    cameraWrite(194, 104, 2140002),
    cameraWrite(195, 107, 2140003),
    cameraWrite(196, 105, 2140004),
    cameraWrite(197, 106, 2140005),
    blockWrite(198, Needs::In, 108, 0, actionBlock(198)),
    write(199, Needs::Nothing, 110, Items::Bare, Record::None),
};

const SettingAction* findAction(int32_t code) {
    const auto found = std::find_if(std::begin(kActions), std::end(kActions),
                                    [code](const SettingAction& action) { return action.code == code; });
    return found == std::end(kActions) ? nullptr : found;
}

bool hasRecords(Needs needs, const void* in, const void* out) {
    const bool needsIn = needs == Needs::In || needs == Needs::InOut;
    const bool needsOut = needs == Needs::Out || needs == Needs::InOut;
    return (!needsIn || in != nullptr) && (!needsOut || out != nullptr);
}

// The record description that reads the reply: the action's own block unless it names another.
int32_t replyBlockOf(const SettingAction& action) {
    return action.replyBlock != 0 ? action.replyBlock : action.block;
}

// The action's block is described (its family has landed) wherever the action writes or reads one.
bool isServed(const SettingAction& action) {
    const bool writesBlock = action.items == Items::Block;
    const bool readsBlock = action.reply == Reply::Block;
    return (!writesBlock || hasBlock(action.block)) && (!readsBlock || hasBlock(replyBlockOf(action)));
}

// One action call: the header its items carry and the caller's two records.
class ActionCall {
public:
    ActionCall(KyvHandle service, const SettingAction& action, void* in, void* out)
        : action_(action), in_(in), out_(out), queue_(service),
          item_(SettingHeader{kActionCategory, 0, 0, -1}) {}

    int run() {
        switch (action_.shape) {
        case Shape::Forward:
            return queue_.control(action_.code, in_, out_);
        case Shape::Write:
            return sendIfQueued(queueItems());
        case Shape::Add:
            return sendIfQueued(queueAdd());
        case Shape::Query:
            return query();
        case Shape::Number:
            return number();
        }
        return 0;
    }

private:
    SettingHeader header() const {
        const int32_t index = action_.indexFromIn ? *static_cast<const int32_t*>(in_) : -1;
        return {kActionCategory, action_.subCode, action_.settingId, index};
    }

    void* record(Record which) const {
        return which == Record::In ? in_ : which == Record::Out ? out_ : nullptr;
    }

    const char* textOfIn() const { return static_cast<const char*>(in_) + kTextOffset; }

    int32_t idOfIn() const { return *static_cast<const int32_t*>(in_); }

    int queueItems() {
        const SettingHeader header = this->header();
        void* source = record(action_.source);
        switch (action_.items) {
        case Items::Bare:
            return queue_.queueBareItem(header);
        case Items::BareQuery:
            return queue_.queueSettingId(header, 0);
        case Items::IdWithEmptyText:
            return queue_.queueIdWithText(header, idOfIn(), "");
        case Items::IdWithText:
            return queue_.queueIdWithText(header, idOfIn(), textOfIn());
        case Items::IntList:
            return writeIntList(queue_, header, static_cast<const IntListRecord*>(source));
        case Items::Selector:
            return queueSelector(queue_, header, static_cast<const int32_t*>(source)[action_.selector.word]);
        case Items::SelectorPair:
            return queueSelectorPair(queue_, header, static_cast<const int32_t*>(source), action_.selector);
        case Items::Block:
            return writeBlock(queue_, header, action_.block, source);
        case Items::DiskList:
            return writeDiskList(queue_, header, static_cast<const DiskListRecord*>(source));
        }
        return 0;
    }

    // The record is checked before the bare item goes into the request, which cannot take it back.
    int queueAdd() {
        if (int result = checkBlock(action_.block, in_); result != KYVCODE_S_OKAY)
            return result;
        if (int result = queue_.queueBareItem(header()); result != KYVCODE_S_OKAY)
            return result;
        const SettingHeader settingHeader{kActionCategory, kWriteSubCode, action_.block, -1};
        return writeBlock(queue_, settingHeader, action_.block, in_);
    }

    // Queuing failed: nothing goes out, and only a text without memory says why. Nothing queued: there is
    // nothing to send.
    int sendIfQueued(int queued) {
        if (queued != KYVCODE_S_OKAY)
            return queued == KYVCODE_E_OUT_OF_MEMORY ? queued : 0;
        if (queue_.queuedCount() == 0)
            return KYVCODE_S_OKAY;
        return queue_.send();
    }

    int query() {
        if (action_.reply == Reply::Capacity)
            capacityRoom_ = std::max(static_cast<const CameraCapacityRecord*>(record(action_.target))->count, 0);
        if (queueItems() != KYVCODE_S_OKAY || queue_.send() != KYVCODE_S_OKAY)
            return 0;
        item_.reset();
        int fetched = 0;
        do {
            fetched = queue_.fetch(item_.item());
            readReply();
        } while (fetched == KYVCODE_S_OKAY);
        return KYVCODE_S_OKAY;
    }

    void readReply() {
        void* target = record(action_.target);
        if (action_.reply == Reply::StatusWords) {
            readStatusWords(static_cast<StatusWordRecord*>(target), &item_.item());
        } else if (action_.reply == Reply::Block) {
            readBlock(replyBlockOf(action_), item_.item(), target);
        } else if (action_.reply == Reply::Capacity) {
            readCameraCapacity(item_.item(), *static_cast<CameraCapacityRecord*>(target), capacityRoom_);
        }
    }

    int number() {
        if (queueItems() != KYVCODE_S_OKAY || queue_.send() != KYVCODE_S_OKAY)
            return 0;
        item_.reset();
        if (queue_.fetch(item_.item()) != KYVCODE_S_OKAY)
            return 0;
        return readReplyNumber(&item_.item());
    }

    const SettingAction& action_;
    void* in_;
    void* out_;
    SettingQueue queue_;
    ConversationItem item_;
    int32_t capacityRoom_ = 0;
};

} // namespace

int runSettingAction(KyvHandle service, int32_t code, void* in, void* out) {
    if (code >= kFirstForwarded && code <= kLastForwarded) {
        SettingQueue queue(service);
        return queue.control(code, in, out);
    }
    const SettingAction* action = findAction(code);
    if (action == nullptr || !hasRecords(action->needs, in, out) || !isServed(*action))
        return 0;
    return ActionCall(service, *action, in, out).run();
}

} // namespace quorsetting
