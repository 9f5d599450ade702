/*
 * Turns an errno value into an IoError with the system's message, giving missing files and denied
 * permissions kinds of their own.
 */
#include <velmor_sdk/io_error.hpp>

#include <cerrno>
#include <cstring>

namespace velmor_sdk {

IoError IoError::from_errno(int code) {
    Kind kind = code == ENOENT                      ? Kind::NotFound
                : (code == EACCES || code == EPERM) ? Kind::PermissionDenied
                                                    : Kind::Other;
    return {kind, std::strerror(code), code};
}

} // namespace velmor_sdk
