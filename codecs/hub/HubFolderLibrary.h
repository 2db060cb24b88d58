#pragma once

#include <memory>
#include <string>

namespace Pux {

// A library loaded by absolute path from the hub's own folder, unloaded with the object. Its calls are found
// by name.
class HubFolderLibrary {
public:
    // The library of that file name beside the hub, or null when it is not there or does not load.
    static std::unique_ptr<HubFolderLibrary> open(const std::string& fileName);
    ~HubFolderLibrary();
    HubFolderLibrary(const HubFolderLibrary&) = delete;
    HubFolderLibrary& operator=(const HubFolderLibrary&) = delete;

    // Sets `function` to the call of that name: false, and null, when the library has none.
    template <typename Function> bool resolve(const char* name, Function& function) const {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

private:
    explicit HubFolderLibrary(void* module) : module_(module) {}
    void* symbol(const char* name) const;

    void* module_;
};

} // namespace Pux
