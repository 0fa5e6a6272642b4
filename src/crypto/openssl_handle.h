#pragma once

#include <memory>

namespace veyra {

template <auto Free>
struct OpenSslFree {
    template <typename T>
    void operator()(T* pointer) const
    {
        Free(pointer);
    }
};

// Owns an OpenSSL object and frees it with its own free function:
// OpenSslHandle<EVP_PKEY, EVP_PKEY_free> key(EVP_PKEY_new());
template <typename T, auto Free>
using OpenSslHandle = std::unique_ptr<T, OpenSslFree<Free>>;

} // namespace veyra
