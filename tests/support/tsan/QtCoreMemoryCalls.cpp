// Linked into the test programs of a ThreadSanitizer build only. Qt's core library, built without the sanitizer,
// keeps its own lists (a pool's idle threads, a thread's posted events) under its futex-based locks, which the
// sanitizer cannot see; of those lists it sees only the copies and allocations Qt makes through the runtime's
// memory interceptors, and reports them as races between Qt's threads. At start this redirects those calls,
// and those only, in Qt's core library to wrappers that ignore the memory they touch, as Qt's plain accesses
// already are. Qt's frees, its lock and thread calls, and every call made from our own code stay as they were.
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>

// The runtime's own, not declared in GCC's sanitizer/tsan_interface.h.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace {

constexpr const char* kQtCore = "libQt6Core.so.6";

// The interceptor each redirected slot pointed to.
struct Originals {
    void* (*memmove)(void*, const void*, size_t);
    void* (*memcpy)(void*, const void*, size_t);
    void* (*memset)(void*, int, size_t);
    void* (*malloc)(size_t);
    void* (*calloc)(size_t, size_t);
    void* (*realloc)(void*, size_t);
    void* (*newObject)(size_t);
    void* (*newArray)(size_t);
    void* (*newNoThrow)(size_t, const std::nothrow_t&);
    void* (*newAligned)(size_t, std::align_val_t);
};

Originals originals;

class IgnoredAccesses {
public:
    IgnoredAccesses() { __tsan_ignore_thread_begin(); }
    ~IgnoredAccesses() { __tsan_ignore_thread_end(); }
    IgnoredAccesses(const IgnoredAccesses&) = delete;
    IgnoredAccesses& operator=(const IgnoredAccesses&) = delete;
};

void* ignoredMemmove(void* to, const void* from, size_t size) {
    IgnoredAccesses ignored;
    return originals.memmove(to, from, size);
}

void* ignoredMemcpy(void* to, const void* from, size_t size) {
    IgnoredAccesses ignored;
    return originals.memcpy(to, from, size);
}

void* ignoredMemset(void* to, int value, size_t size) {
    IgnoredAccesses ignored;
    return originals.memset(to, value, size);
}

void* ignoredMalloc(size_t size) {
    IgnoredAccesses ignored;
    return originals.malloc(size);
}

void* ignoredCalloc(size_t count, size_t size) {
    IgnoredAccesses ignored;
    return originals.calloc(count, size);
}

void* ignoredRealloc(void* block, size_t size) {
    IgnoredAccesses ignored;
    return originals.realloc(block, size);
}

// Operator new may throw; the ignore ends as the exception leaves.
void* ignoredNewObject(size_t size) {
    IgnoredAccesses ignored;
    return originals.newObject(size);
}

void* ignoredNewArray(size_t size) {
    IgnoredAccesses ignored;
    return originals.newArray(size);
}

void* ignoredNewNoThrow(size_t size, const std::nothrow_t& tag) {
    IgnoredAccesses ignored;
    return originals.newNoThrow(size, tag);
}

void* ignoredNewAligned(size_t size, std::align_val_t alignment) {
    IgnoredAccesses ignored;
    return originals.newAligned(size, alignment);
}

struct Redirect {
    const char* symbol;
    void** original;
    void* wrapper;
};

const Redirect kRedirects[] = {
    {"memmove", reinterpret_cast<void**>(&originals.memmove), reinterpret_cast<void*>(&ignoredMemmove)},
    {"memcpy", reinterpret_cast<void**>(&originals.memcpy), reinterpret_cast<void*>(&ignoredMemcpy)},
    {"memset", reinterpret_cast<void**>(&originals.memset), reinterpret_cast<void*>(&ignoredMemset)},
    {"malloc", reinterpret_cast<void**>(&originals.malloc), reinterpret_cast<void*>(&ignoredMalloc)},
    {"calloc", reinterpret_cast<void**>(&originals.calloc), reinterpret_cast<void*>(&ignoredCalloc)},
    {"realloc", reinterpret_cast<void**>(&originals.realloc), reinterpret_cast<void*>(&ignoredRealloc)},
    {"_Znwm", reinterpret_cast<void**>(&originals.newObject), reinterpret_cast<void*>(&ignoredNewObject)},
    {"_Znam", reinterpret_cast<void**>(&originals.newArray), reinterpret_cast<void*>(&ignoredNewArray)},
    {"_ZnwmRKSt9nothrow_t", reinterpret_cast<void**>(&originals.newNoThrow),
     reinterpret_cast<void*>(&ignoredNewNoThrow)},
    {"_ZnwmSt11align_val_t", reinterpret_cast<void**>(&originals.newAligned),
     reinterpret_cast<void*>(&ignoredNewAligned)},
};

// The loader has already added the load address to most of these entries; an entry it left alone is still an
// offset.
uintptr_t dynamicAddress(const dl_phdr_info& library, ElfW(Addr) value) {
    return value < library.dlpi_addr ? library.dlpi_addr + value : value;
}

// The pages the loader made read-only once it had filled the library's address table.
struct ReadOnlyPages {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

uintptr_t pageSize() {
    return static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
}

ReadOnlyPages readOnlyPagesOf(const dl_phdr_info& library) {
    ReadOnlyPages pages;
    for (int i = 0; i < library.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = library.dlpi_phdr[i];
        if (header.p_type != PT_GNU_RELRO)
            continue;
        // Rounded as the loader rounds them: the page the range ends in part-way stays writable.
        pages.begin = (library.dlpi_addr + header.p_vaddr) & ~(pageSize() - 1);
        pages.end = (library.dlpi_addr + header.p_vaddr + header.p_memsz) & ~(pageSize() - 1);
    }
    return pages;
}

void writeSlot(const ReadOnlyPages& readOnly, void** slot, void* value) {
    const uintptr_t page = reinterpret_cast<uintptr_t>(slot) & ~(pageSize() - 1);
    const bool locked = page >= readOnly.begin && page < readOnly.end;
    if (locked)
        mprotect(reinterpret_cast<void*>(page), pageSize(), PROT_READ | PROT_WRITE);
    *slot = value;
    if (locked)
        mprotect(reinterpret_cast<void*>(page), pageSize(), PROT_READ);
}

void redirectSlot(const ReadOnlyPages& readOnly, const char* name, void** slot) {
    for (const Redirect& redirect : kRedirects) {
        if (std::strcmp(name, redirect.symbol) != 0)
            continue;
        // A symbol may have a slot in both tables; the first one found keeps the interceptor.
        if (*slot != redirect.wrapper)
            *redirect.original = *slot;
        writeSlot(readOnly, slot, redirect.wrapper);
        return;
    }
}

struct DynamicTables {
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    const ElfW(Rela)* jumpSlots = nullptr;
    size_t jumpSlotBytes = 0;
    const ElfW(Rela)* relocations = nullptr;
    size_t relocationBytes = 0;
};

DynamicTables tablesOf(const dl_phdr_info& library) {
    DynamicTables tables;
    for (int i = 0; i < library.dlpi_phnum; ++i) {
        if (library.dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(library.dlpi_addr + library.dlpi_phdr[i].p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            const uintptr_t address = dynamicAddress(library, entry->d_un.d_ptr);
            switch (entry->d_tag) {
            case DT_SYMTAB:
                tables.symbols = reinterpret_cast<const ElfW(Sym)*>(address);
                break;
            case DT_STRTAB:
                tables.names = reinterpret_cast<const char*>(address);
                break;
            case DT_JMPREL:
                tables.jumpSlots = reinterpret_cast<const ElfW(Rela)*>(address);
                break;
            case DT_PLTRELSZ:
                tables.jumpSlotBytes = entry->d_un.d_val;
                break;
            case DT_RELA:
                tables.relocations = reinterpret_cast<const ElfW(Rela)*>(address);
                break;
            case DT_RELASZ:
                tables.relocationBytes = entry->d_un.d_val;
                break;
            default:
                break;
            }
        }
    }
    return tables;
}

void redirectAll(const dl_phdr_info& library, const DynamicTables& tables, const ElfW(Rela)* relocations,
                 size_t bytes) {
    const ReadOnlyPages readOnly = readOnlyPagesOf(library);
    if (relocations == nullptr)
        return;
    for (size_t i = 0; i < bytes / sizeof(ElfW(Rela)); ++i) {
        const ElfW(Rela)& relocation = relocations[i];
        const auto type = ELF64_R_TYPE(relocation.r_info);
        if (type != R_X86_64_JUMP_SLOT && type != R_X86_64_GLOB_DAT)
            continue;
        const char* name = tables.names + tables.symbols[ELF64_R_SYM(relocation.r_info)].st_name;
        redirectSlot(readOnly, name, reinterpret_cast<void**>(library.dlpi_addr + relocation.r_offset));
    }
}

int redirectInQtCore(dl_phdr_info* library, size_t, void*) {
    const char* slash = std::strrchr(library->dlpi_name, '/');
    if (slash == nullptr || std::strcmp(slash + 1, kQtCore) != 0)
        return 0;
    const DynamicTables tables = tablesOf(*library);
    if (tables.symbols == nullptr || tables.names == nullptr)
        return 1;
    redirectAll(*library, tables, tables.jumpSlots, tables.jumpSlotBytes);
    redirectAll(*library, tables, tables.relocations, tables.relocationBytes);
    return 1;
}

// Before main, while the program has no thread of its own yet; Qt's core library is loaded with the program.
__attribute__((constructor)) void redirectQtCoreMemoryCalls() {
    dl_iterate_phdr(&redirectInQtCore, nullptr);
}

} // namespace
