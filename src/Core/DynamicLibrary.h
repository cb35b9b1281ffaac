#pragma once
// Loading engine libraries by their Windows-style names: "tacto.dll" (or ".\\tacto.dll")
// is opened as "libtacto.so" through the dynamic loader's ordinary search (the program's
// run path holds its own directory). LoadLibraryZq binds a loaded library to the engine by
// calling its exported initDll with the class registry.
namespace kelo::ruv {

class IClassManager;

// The entry point an engine library exports as "initDll".
using InitDllFunction = bool (*)(IClassManager*);

// A handle, or null: a name without an extension never loads.
void* LoadLibrary(const char* name);
// True when the handle is not null and the loader released it.
bool FreeLibrary(void* handle);
void* GetProcAddress(void* handle, const char* symbol);

// Loads the library and calls its initDll with the global classManager; null (and the
// library unloaded again) when it cannot be loaded, has no initDll or refuses. Names must
// be shorter than 128 characters.
void* LoadLibraryZq(const char* name);
bool FreeLibraryZq(void* handle, const char* name);

// Array allocation for containers shared across the library boundary.
void* HeapAlloc(unsigned long size);
void HeapFree(void* p);

} // namespace kelo::ruv
