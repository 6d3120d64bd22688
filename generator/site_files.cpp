/*
 * Turns a form's address and SHA-384 digests into what a site serving the box as its own files
 * needs: integrity values, file names taken from the content, checked folder paths, origins and a
 * Content-Security-Policy. OriginOf reduces an address to scheme and host, and
 * BoxContentSecurityPolicy builds its form-action and frame-src lists from that origin plus the
 * hosts kKnownRedirects pairs with it.
 */
#include "generator/site_files.h"

#include "generator/web_address.h"

#include <algorithm>
#include <cctype>

namespace tindlewick {
namespace {

// Providers that moved to a new domain and send a form posted to the old one on to it: a policy that
// names only the old host would stop the sign-up on the way.
struct KnownRedirect {
    // Matched by plain comparison with OriginOf's lower-cased result, so it must be written in
    // lower case and with no path.
    std::string_view from; // an origin as OriginOf gives it
    std::string_view to;
};
constexpr KnownRedirect kKnownRedirects[] = {
    {"https://app.convertkit.com", "https://app.kit.com"},
    {"https://buttondown.email", "https://buttondown.com"},
};

constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isPathCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' ||
           c == '/';
}

// The sources form-action (and frame-src) lists for a provider's address.
std::string providerSources(std::string_view action) {
    const std::optional<std::string> origin = OriginOf(action);
    // An action that is not a web address allows no target at all, rather than an empty list.
    if (!origin)
        return "'none'";
    std::string sources = *origin;
    for (const KnownRedirect& redirect : kKnownRedirects)
        if (*origin == redirect.from)
            sources += " " + std::string(redirect.to);
    return sources;
}

} // namespace

std::string IntegrityOf(const Sha384Digest& digest) {
    std::string out = "sha384-";
    // 48 bytes are 16 groups of three: no padding.
    for (std::size_t i = 0; i < digest.size(); i += 3) {
        // Three bytes make a 24-bit group, read as four 6-bit digits from the top: bytes 0x00 0x00
        // 0x01 give "AAAB". The loop reads digest[i + 2], so the digest's size must be a multiple
        // of three.
        const unsigned group = (unsigned(digest[i]) << 16) | (unsigned(digest[i + 1]) << 8) | digest[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kBase64Digits[(group >> shift) & 0x3F];
    }
    return out;
}

std::string ContentNamedFile(const Sha384Digest& digest, std::string_view extension) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = "tindlewick-";
    // Each byte gives two digits, high half first: 0xA7 gives "a7", so the name carries 16 digits.
    for (std::size_t i = 0; i < 8; ++i) {
        name += kDigits[digest[i] >> 4];
        name += kDigits[digest[i] & 0x0F];
    }
    return name + std::string(extension);
}

bool IsSitePath(std::string_view path) {
    // Ruling out "//" first means no segment below is empty.
    if (!path.starts_with('/') || path.find("//") != std::string_view::npos ||
        !std::all_of(path.begin(), path.end(), isPathCharacter))
        return false;
    // Walks the segments between slashes. "/" alone has none and passes, and a trailing slash ends
    // the loop at start == size, so "/news/" passes as well as "/news".
    for (std::size_t start = 1; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string FolderPath(std::string_view path) {
    std::string folder(path);
    if (!folder.ends_with('/'))
        folder += '/';
    return folder;
}

std::optional<std::string> OriginOf(std::string_view address) {
    if (!IsWebAddress(address))
        return std::nullopt;
    const std::size_t schemeEnd = address.find("://");
    const std::size_t hostStart = schemeEnd + 3;
    const std::size_t authorityEnd = std::min(address.find_first_of("/?#", hostStart), address.size());
    std::string_view authority = address.substr(hostStart, authorityEnd - hostStart);
    // The last @ is used, so an @ inside user:password stays in the removed part.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1); // user:password@ is no part of the origin
    if (authority.empty() || authority.starts_with(':'))
        return std::nullopt;
    return lowered(address.substr(0, schemeEnd)) + "://" + lowered(authority);
}

std::string BoxContentSecurityPolicy(std::string_view action, bool answerInFrame) {
    const std::string sources = action.empty() ? "mailto:" : providerSources(action);
    std::string policy = "script-src 'self'; style-src 'self'; form-action " + sources;
    // With no action, frame-src is left out even when answerInFrame is set. Otherwise it repeats
    // the form-action sources, 'none' included.
    if (answerInFrame && !action.empty())
        policy += "; frame-src " + sources;
    return policy;
}

} // namespace tindlewick
