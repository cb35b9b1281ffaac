#include "Core/DynamicLibrary.h"

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

#include "Core/IClassManager.h"
#include "Memory/Memory.h"

namespace kelo::ruv {

namespace {
constexpr std::size_t kMaxNameLength = 128;

// The directory of the running program, with a trailing '/'; empty when unknown.
const std::string& programDirectory() {
    static const std::string dir = [] {
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return std::string();
        std::string path(buf, static_cast<std::size_t>(n));
        std::string::size_type slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }();
    return dir;
}
} // namespace

void* LoadLibrary(const char* name) {
    if (!name) return nullptr;
    // Relative to the program's own directory, which the loader searches anyway. Repeated
    // so that a name given as ".\\tacto.dll" to LoadLibraryZq (which adds ".\\") loads too.
    while (name[0] == '.' && name[1] == '\\') name += 2;
    const char* dot = std::strrchr(name, '.');
    if (!dot) return nullptr;
    std::string file = "lib";
    file.append(name, static_cast<std::size_t>(dot - name));
    file += ".so";
    // A plain file name is looked for beside the program first, as the program's $ORIGIN
    // run path would (the run path is not consulted when the loader call is intercepted,
    // as in sanitizer builds), then through the loader's ordinary search.
    if (file.find('/') == std::string::npos && !programDirectory().empty()) {
        if (void* h = dlopen((programDirectory() + file).c_str(), RTLD_LAZY)) return h;
    }
    return dlopen(file.c_str(), RTLD_LAZY);
}

bool FreeLibrary(void* handle) { return handle && dlclose(handle) == 0; }

void* GetProcAddress(void* handle, const char* symbol) {
    if (!handle || !symbol) return nullptr;
    return dlsym(handle, symbol);
}

void* LoadLibraryZq(const char* name) {
    if (!name) return nullptr;
    const std::size_t length = strnlen(name, kMaxNameLength);
    if (length == 0 || length >= kMaxNameLength) return nullptr;
    std::string path = ".\\";
    path.append(name, length);

    void* handle = LoadLibrary(path.c_str());
    if (!handle) return nullptr;
    auto init = reinterpret_cast<InitDllFunction>(GetProcAddress(handle, "initDll"));
    if (!init || !init(classManager)) {
        FreeLibrary(handle);
        return nullptr;
    }
    memory::memory_update_modules(name);
    return handle;
}

bool FreeLibraryZq(void* handle, const char*) { return FreeLibrary(handle); }

void* HeapAlloc(unsigned long size) { return new char[size]; }

void HeapFree(void* p) { delete[] static_cast<char*>(p); }

} // namespace kelo::ruv
