// Windows error codes as GetLastError returns them. The seam speaks them so that
// the logic above it can map failures exactly as it would on Windows.
#pragma once

#include <cstdint>

namespace kvx::platform {

using WinError = uint32_t;

namespace win_error {
constexpr WinError kSuccess = 0;
constexpr WinError kFileNotFound = 2;
constexpr WinError kPathNotFound = 3;
constexpr WinError kAccessDenied = 5;
constexpr WinError kInvalidHandle = 6;
constexpr WinError kNotEnoughMemory = 8;
constexpr WinError kNoMoreFiles = 18;
constexpr WinError kSharingViolation = 32;
constexpr WinError kLockViolation = 33;
constexpr WinError kHandleEof = 38;
constexpr WinError kFileExists = 80;
constexpr WinError kInvalidParameter = 87;
constexpr WinError kDiskFull = 112;
constexpr WinError kCallNotImplemented = 120;
constexpr WinError kInvalidName = 123;
constexpr WinError kDirNotEmpty = 145;
constexpr WinError kAlreadyExists = 183;
constexpr WinError kFilenameTooLong = 206;
constexpr WinError kDirectory = 267;
constexpr WinError kMoreData = 234;
constexpr WinError kWaitTimeout = 258;  // WAIT_TIMEOUT
constexpr WinError kFailShutdown = 350;  // ERROR_FAIL_SHUTDOWN
constexpr WinError kResourceNotFound = 1814;
constexpr WinError kResourceTypeNotFound = 1813;
constexpr WinError kInvalidOwner = 1307;      // ERROR_INVALID_OWNER
constexpr WinError kCantResolveFilename = 1921;  // ERROR_CANT_RESOLVE_FILENAME
}  // namespace win_error

}  // namespace kvx::platform
