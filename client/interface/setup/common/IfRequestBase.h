#pragma once

#include <QUuid>

#include <cstdint>
#include <memory>

#include "QuorSetting.h"
#include "interface/setup/common/IfFacadeRequest.h"
#include "interface/setup/common/OperationTraceLines.h"

// What every request class of the setup pages shares: each page action becomes one IfCommand on the
// recorder's settings service, run synchronously through the class's own facade with the class as target;
// execute takes the service handle only if it is free at once. A request for the null QUuid goes to the
// recorder selected in the setup tree. Not a QObject; used by one page on the GUI thread.
class IfRequestBase : public IfFacadeRequest {
public:
    ~IfRequestBase() override;

    // The result of the last request: 1 success, 0 no service handle, otherwise the library's or recorder's
    // code.
    int lastResult() const { return lastResult_; }

protected:
    static constexpr int kSystemService = 4;
    // The facade's mode that runs a request without the wait cursor.
    static constexpr int kWithoutCursor = 1;

    IfRequestBase();

    // One request on the settings service; its result.
    int request(const QUuid& recorder, int op, int id, void* first, void* second, int mode = 0);

    // The list protocol: the class's capacity into the header, the header request (the list id + 1) and, when
    // it succeeded, the list request that fills the entries; the count is then held within the capacity.
    // Returns the header request's result; lastResult() is then the list request's, success only when the
    // entries came too.
    int readList(SettingListHeader* header, int listId, int capacity, const QUuid& recorder);

    // Logs "Enter" at once and "Exit" when it goes, both at Trace with the operation's qualified name, which
    // the Error lines of failed requests carry meanwhile.
    class OperationTrace {
    public:
        OperationTrace(IfRequestBase& owner, const char* operation);
        ~OperationTrace();
        OperationTrace(const OperationTrace&) = delete;
        OperationTrace& operator=(const OperationTrace&) = delete;

    private:
        IfRequestBase& owner_;
        const char* previous_;
        OperationTraceLines lines_;
    };

private:
    const char* operation_;
    int lastResult_ = 0;
};

// A count that a recorder wrote, held within 0 and the number of entries there is room for.
int countWithin(int32_t count, int capacity);
