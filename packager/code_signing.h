// Authenticode signing of a built program with osslsigncode. The key's
// password never appears on a command line another process could read: it
// comes from a file the vendor names or from the environment, through a pipe.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kvx::packager {

struct SigningRequest {
  std::filesystem::path pfx;            // empty: no signing
  std::filesystem::path password_file;  // empty: KVXPACK_SIGN_PASSWORD, else none
  // The signing time recorded in the signature (seconds since 1970): given
  // here, else SOURCE_DATE_EPOCH, else the time of signing.
  std::optional<long long> time;
};

// Signs file in place. Throws BuildError (with osslsigncode's own message)
// when it fails.
void SignProgram(const std::filesystem::path& file, const SigningRequest& signing);

}  // namespace kvx::packager
