// The box as files of the site's own, for a site whose Content-Security-Policy allows no inline code: how
// the files are named and proven (Subresource Integrity), where they may be served from, and the policy
// the site then needs for the box.
#pragma once

#include "generator/popup.h"

#include <optional>
#include <string>
#include <string_view>

namespace tindlewick {

// "sha384-" and the digest in base64, as an integrity attribute takes it.
std::string IntegrityOf(const Sha384Digest& digest);

// "tindlewick-" and the digest's first 8 bytes in lower-case hexadecimal, then `extension` (".js"): a new
// content is a new name, so no cache anywhere serves an old file under the snippets' integrity.
std::string ContentNamedFile(const Sha384Digest& digest, std::string_view extension);

// A folder on the site as a path from its top: "/" and letters, digits and -._~/ only, no "//" and no
// "." or ".." segment, so that the path is the same written into a snippet as typed.
bool IsSitePath(std::string_view path);

// The path with one "/" at its end, ready for a file name.
std::string FolderPath(std::string_view path);

// "https://host[:port]" of a web address (IsWebAddress), scheme and host in lower case; nullopt when it
// has no host.
std::optional<std::string> OriginOf(std::string_view address);

// What a Content-Security-Policy must allow for the box served as separate files: its script and style
// sheet from the site itself, sending its form to the provider (the origin of `action`, and the hosts that
// provider is known to send a sign-up on to) or to the visitor's mail program (`action` empty), and, for
// an answer in a hidden frame, that frame's pages from the same hosts.
std::string BoxContentSecurityPolicy(std::string_view action, bool answerInFrame);

} // namespace tindlewick
