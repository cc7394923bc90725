// The digest against the examples published with the SHA-2 standard.
#include <gtest/gtest.h>

#include <string>

#include "core/sha256.h"

namespace kvx {
namespace {

std::string Hex(const Sha256Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t byte : digest) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

TEST(Sha256Test, MatchesThePublishedExamples) {
  struct Case {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.message.data());
    EXPECT_EQ(Hex(Sha256Of(bytes, c.message.size())), c.digest) << c.message.size();
  }
}

TEST(Sha256Test, PiecesGiveTheSameDigestAsTheWhole) {
  const std::string message = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
  for (size_t split : {size_t{1}, size_t{55}, size_t{56}}) {
    Sha256 hash;
    hash.Add(bytes, split);
    hash.Add(bytes + split, message.size() - split);
    EXPECT_EQ(Hex(hash.Finish()),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1")
        << split;
  }
}

// Whole blocks are hashed straight from the caller's data once nothing is
// pending; pieces that leave part of a block pending must take the same turn.
TEST(Sha256Test, LongPiecesGiveTheSameDigestAsTheWhole) {
  const std::string message(1000000, 'a');
  const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
  for (size_t split : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{100007}}) {
    Sha256 hash;
    hash.Add(bytes, split);
    hash.Add(bytes + split, 70);
    hash.Add(bytes + split + 70, message.size() - split - 70);
    EXPECT_EQ(Hex(hash.Finish()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0")
        << split;
  }
}

}  // namespace
}  // namespace kvx
