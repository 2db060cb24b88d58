// Linked into the client's test programs of a ThreadSanitizer build only. A call queued with
// QMetaObject::invokeMethod and a functor reaches the receiving thread through Qt's event queue, inside Qt's
// uninstrumented code, and its functor is freed by whichever thread drops the last reference. This definition
// comes first in the program's symbol lookup and stands in for Qt's entry point: it wraps the functor in a slot
// object that marks the order (the call comes after the hand-over, the free after the call) and calls Qt's
// function with it.
#include <QMetaObject>
#include <QObject>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {

class MarkedSlot final : public QtPrivate::QSlotObjectBase {
public:
    explicit MarkedSlot(QtPrivate::QSlotObjectBase* inner) : QSlotObjectBase(&impl), inner_(inner) {}

private:
    static void impl(int which, QSlotObjectBase* self, QObject* receiver, void** arguments, bool* result) {
        auto* marked = static_cast<MarkedSlot*>(self);
        // Its own address, known without reading what the posting thread wrote.
        __tsan_acquire(marked);
        switch (which) {
        case Destroy:
            marked->inner_->destroyIfLastRef();
            delete marked;
            break;
        case Call:
            marked->inner_->call(receiver, arguments);
            __tsan_release(marked);
            break;
        case Compare:
            *result = marked->inner_->compare(arguments);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase* inner_;
};

} // namespace

// QMetaObject::invokeMethodImpl(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)
extern "C" __attribute__((visibility("default"))) bool quorInvokeMethod(QObject* object, QtPrivate::QSlotObjectBase* slot,
                                                                        Qt::ConnectionType type, void* result)
    __asm__("_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");

extern "C" bool quorInvokeMethod(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
                                 void* result) {
    using Invoke = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
    static const Invoke invoke = reinterpret_cast<Invoke>(
        dlsym(RTLD_NEXT, "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv"));
    auto* marked = new MarkedSlot(slot);
    __tsan_release(marked);
    return invoke(object, marked, type, result);
}
