// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD by the end-to-end tests: every thread that GLib starts for itself fails
// to start, as under a limit on threads or on address space, while the toolkit's threads start
// as usual. GLib starts its threads by pthread_create from its own library.
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

bool calledFromGlib(void* returnAddress)
{
    Dl_info info {};
    if (!dladdr(returnAddress, &info) || !info.dli_fname)
        return false;
    const char* slash = std::strrchr(info.dli_fname, '/');
    const char* base = slash ? slash + 1 : info.dli_fname;
    return std::strncmp(base, "libglib-2.0.so", std::strlen("libglib-2.0.so")) == 0;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) noexcept
{
    if (calledFromGlib(__builtin_return_address(0)))
        return EAGAIN;
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return real(thread, attributes, start, argument);
}
