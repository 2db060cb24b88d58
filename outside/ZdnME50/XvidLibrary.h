#pragma once

namespace zdnme50 {

// Debian's libxvidcore, loaded by file name so that its calls are reached under their own names: this
// library exports the same names over records of its own. Loaded once, kept to the end of the process.
struct XvidLibrary {
    using Call = int (*)(void*, int, void*, void*);

    // The library with its calls, or null when it or a call is missing.
    static const XvidLibrary* get();

    Call global = nullptr;
    Call encore = nullptr;
    Call pluginSingle = nullptr;
};

} // namespace zdnme50
